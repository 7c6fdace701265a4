#pragma once

#include "core/Record.h"
#include "ui/EmptyWording.h"

#include <QWidget>

class QStackedWidget;

namespace veldra {

class EmptyState;
class FilterBar;
class HintLine;
class IndicatorCard;
class IndicatorRow;
class PageHeader;
class RecordTable;
class ScreenMessage;

// The scaffold of a register screen, top to bottom: header, screen message
// (hidden until used), indicator cards, filter bar, the table or its empty
// state, and an optional hint line. The screen configures the parts, then
// calls setRecords() with the rows that pass its filters and the size of the
// whole collection; the page shows the table, the "empty collection"
// wording or the "no match" wording accordingly.
//
//   auto *page = new RegisterPage;
//   page->setHeader(u"REGISTRE MÉTIER"_s, u"Éleveurs"_s, u"Gérez les éleveurs…"_s, u"+ Ajouter un
//   éleveur"_s); page->addIndicator(u"Total"_s, u"fiches enregistrées"_s);             // ×4
//   page->filterBar()->setSearchPlaceholder(u"Rechercher par nom, code, téléphone, commune…"_s);
//   page->filterBar()->addFilter(u"statut"_s, u"Filtrer par statut"_s, {u"Tous"_s, u"Actif"_s,
//   u"Inactif"_s}); page->table()->setColumns(columns); page->table()->setActions(actions);
//   page->setEmptyWordings({u"🧑🏾"_s, u"Votre registre est vide"_s, u"Enregistrez…"_s, u"Ajouter un
//   éleveur"_s},
//                          {u"🧑🏾"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s});
//   connect(page, &RegisterPage::createRequested, this, &Screen::openNewForm);
//   connect(page, &RegisterPage::actionTriggered, this, &Screen::onAction);
//   connect(page->filterBar(), &FilterBar::changed, this, &Screen::refresh);
//   page->setRecords(filtered, all.size());
class RegisterPage : public QWidget
{
    Q_OBJECT
public:
    explicit RegisterPage(QWidget *parent = nullptr);

    void setHeader(const QString &kicker, const QString &title, const QString &text,
                   const QString &actionText);
    IndicatorCard *addIndicator(const QString &label, const QString &caption = {});
    void setEmptyWordings(const EmptyWording &emptyCollection, const EmptyWording &noMatch);
    // An empty text hides the hint line.
    void setHint(const QString &text);
    // A block of the module's own between the cards and the filter bar (a
    // calendar, a warning), after those inserted before it.
    void insertAboveFilters(QWidget *block);
    // A block of the module's own under the table (a history), after those
    // added before it and above the hint.
    void addBelowTable(QWidget *block);

    // Shows the rows, or the empty state when there is none.
    void setRecords(const RecordList &shown, qsizetype collectionSize);
    // The same with the rows given as positions in `all`.
    void setRecords(const RecordList &all, const QList<qsizetype> &rows, qsizetype collectionSize);
    bool showsEmptyState() const;

    PageHeader *header() const { return m_header; }
    ScreenMessage *message() const { return m_message; }
    IndicatorRow *indicators() const { return m_indicators; }
    FilterBar *filterBar() const { return m_filterBar; }
    RecordTable *table() const { return m_table; }
    EmptyState *emptyState() const { return m_empty; }
    HintLine *hintLine() const { return m_hint; }

signals:
    // The header's main button, or the empty state's button while the
    // collection is empty.
    void createRequested();
    // The empty state's button while records exist but none matches.
    void emptyActionRequested();
    void actionTriggered(const QString &actionId, const QString &recordId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTableOrEmptyState(qsizetype collectionSize);

    PageHeader *m_header;
    ScreenMessage *m_message;
    IndicatorRow *m_indicators;
    FilterBar *m_filterBar;
    QStackedWidget *m_stack;
    RecordTable *m_table;
    EmptyState *m_empty;
    HintLine *m_hint;
    EmptyWording m_emptyCollection;
    EmptyWording m_noMatch;
    bool m_collectionEmpty = true;
};

} // namespace veldra
