#pragma once

#include "core/Record.h"
#include "ui/Section.h"

class QLabel;

namespace veldra {

class RecordTable;

// A history under a register (stock movements, maintenances): a section
// titled with its count, "Historique des mouvements (12)", over a table of
// one-line rows that shows a few of them and scrolls, or one line of text
// when there is none.
//
//   auto *history = new HistorySection(u"Historique des mouvements"_s, u"Aucun mouvement enregistré."_s);
//   history->table()->setColumns(columns);
//   history->setRecords(movements);
class HistorySection : public Section
{
    Q_OBJECT
public:
    HistorySection(const QString &title, const QString &emptyText, QWidget *parent = nullptr);

    RecordTable *table() const { return m_table; }
    QLabel *emptyLabel() const { return m_empty; }
    // The rows, the count in the title, and the table or the empty line.
    void setRecords(const RecordList &records);
    // A section whose title carries no count ("Besoins indicatifs par troupeau").
    void setCountShown(bool shown);

    static constexpr int RowsInView = 6;
    static constexpr int RowHeight = 40;

private:
    QString m_title;
    bool m_countShown = true;
    RecordTable *m_table;
    QLabel *m_empty;
};

} // namespace veldra
