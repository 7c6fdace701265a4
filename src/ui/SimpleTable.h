#pragma once

#include <QTableWidget>

namespace veldra {

// A short read-only table for dialogs (an animal's health interventions,
// a herd's members). It grows with its rows instead of scrolling, so the
// dialog body scrolls as one; with no row it shows one line of text.
//
//   auto *t = new SimpleTable({u"Date"_s, u"Type"_s, u"Vétérinaire"_s});
//   t->setEmptyText(u"Aucune intervention sanitaire enregistrée."_s);
//   t->setRows({{u"12/03/2025"_s, u"Vaccination"_s, u"Dr Issa"_s}});
class SimpleTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit SimpleTable(const QStringList &headers, QWidget *parent = nullptr);

    void setEmptyText(const QString &text);
    void setRows(const QList<QStringList> &rows);
    // Number of data rows (0 while the empty line is shown).
    int dataRowCount() const { return m_dataRows; }
    // When the columns do not all fit, each keeps the width of its content
    // and the table scrolls sideways, instead of eliding the widest ones.
    void setScrollsSideways(bool scrolls);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
    void fitColumns();

    QString m_emptyText;
    int m_dataRows = 0;
    bool m_scrollsSideways = false;
    bool m_tooWide = false; // scrolling sideways at the present width
};

} // namespace veldra
