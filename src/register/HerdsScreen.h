#pragma once

#include "core/Record.h"
#include "register/HerdHeadcounts.h"
#include "ui/ScreenContext.h"

#include <QHash>
#include <QWidget>

namespace veldra {

class RegisterPage;
struct HerdOutcome;

// The screen "Troupeaux & lots" (module `troupeaux`). Self-contained: it
// reads the herds, animals and pastures from the store when built, takes
// the farms from the shell, and reports through its screen message.
class HerdsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HerdsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // Reads the herds, animals and pastures again and redraws everything.
    void reload();

    RegisterPage *page() const { return m_page; }
    const RecordList &herds() const { return m_herds; }
    const RecordList &shownHerds() const { return m_shown; }

public slots:
    void openNewHerd();
    void openEdit(const QString &herdId);
    void openComposition(const QString &herdId);
    void openAssignment(const QString &herdId);
    void confirmDelete(const QString &herdId);

private:
    void onAction(const QString &action, const QString &herdId);
    void openHerdDialog(const Record &edited);
    void setHerds(const RecordList &herds);
    void setAnimals(const RecordList &animals);
    void refreshIndicators();
    void applyFilter();
    // Shows the outcome's message; true when it was done.
    bool report(const HerdOutcome &outcome);
    const RecordList &farms() const;
    QString today() const;

    ScreenContext m_context;
    RegisterPage *m_page;

    RecordList m_herds;
    RecordList m_animals;
    // Why the herds or the animals could not be read: nothing is then
    // written from the lists on screen.
    QString m_readError;
    RecordList m_shown;
    // Built once per data load: look-ups of the table cells and search texts.
    QHash<QString, QString> m_farmNames;
    QHash<QString, QString> m_pastureNames;
    QHash<QString, QString> m_herdCodes;
    QHash<QString, QString> m_haystacks;
    HerdHeadcounts m_headcounts;
};

// Factory used by the shell for the module `troupeaux`.
QWidget *createHerdsScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
