#pragma once

#include "core/Record.h"
#include "register/HerdHeadcounts.h"
#include "ui/RegisterScreen.h"

#include <QHash>

namespace veldra {

class HerdRegister;

// The screen "Troupeaux & lots" (module `troupeaux`). Self-contained: it
// reads the herds, animals and pastures from the store when built, takes
// the farms from the shell, and reports through its screen message.
class HerdsScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit HerdsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // Reads the herds, animals and pastures again and redraws everything.
    void reload();

public slots:
    void openNewHerd();
    void openEdit(const QString &herdId);
    void openComposition(const QString &herdId);
    void openAssignment(const QString &herdId);
    void confirmDelete(const QString &herdId);

private:
    void openHerdDialog(const Record &edited);
    void showHerds(const RecordList &herds);
    void setAnimals(const RecordList &animals);
    void showIndicators();
    HerdRegister operations() const;
    const RecordList &farms() const;

    RecordList m_animals;
    // Why the herds or the animals could not be read: nothing is then
    // written from the lists on screen.
    QString m_readError;
    // Read by the cells and the search; made again at each reload.
    QHash<QString, QString> m_farmNames;
    QHash<QString, QString> m_pastureNames;
    HerdHeadcounts m_headcounts;
};

// Factory used by the shell for the module `troupeaux`.
QWidget *createHerdsScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
