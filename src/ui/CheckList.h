#pragma once

#include "ui/FieldChoice.h"

#include <QListView>
#include <QSet>

#include <functional>

namespace veldra {

class CheckListModel;

// The entries of a long check list (the present animals of a large register)
// read row by row when they are shown rather than all made when the list is
// filled: label(i), value(i) and, when given, whether entry i may be ticked,
// for i from 0 to count - 1.
struct CheckRows
{
    qsizetype count = 0;
    std::function<QString(qsizetype)> label;
    std::function<QString(qsizetype)> value;
    std::function<bool(qsizetype)> available; // every entry may be ticked when empty
};

// A scrolling list of check boxes, one per entry (label shown, value kept),
// for picking several records in a dialog ("Affecter des animaux…"). The
// list is a model/view, so thousands of entries open at once. Space or a
// click toggles an entry; checkedChanged() follows every change.
//
//   auto *list = new CheckList;
//   list->setEntries({{u"NE-0452-1187 · Femelle · 3 ans"_s, u"a1"_s}, ...});
//   connect(list, &CheckList::checkedChanged, this, [=](int n) { button->setEnabled(n > 0); });
//   ... list->checkedValues()
class CheckList : public QListView
{
    Q_OBJECT
public:
    explicit CheckList(QWidget *parent = nullptr);

    // Replaces the entries; nothing is checked afterwards.
    void setEntries(const QList<FieldChoice> &entries);
    // The same with entries read when shown; nothing is checked afterwards.
    void setEntries(const CheckRows &rows);
    int entryCount() const;
    // Entries shown greyed in the warning colour that cannot be ticked (an
    // animal under a withdrawal period), by their rows; set after the entries.
    void setUnavailableRows(const QList<int> &rows);
    bool isAvailable(int row) const;

    void setChecked(const QString &value, bool checked);
    bool isChecked(const QString &value) const;
    // Values of the checked entries, in list order.
    QStringList checkedValues() const;
    int checkedCount() const;

signals:
    void checkedChanged(int checkedCount);

protected:
    // A tick changes no row's size: the row is repainted, and the list is
    // not laid out again (every row of a long list) as for other changes.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    CheckListModel *m_model;
};

} // namespace veldra
