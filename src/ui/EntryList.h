#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace veldra {

// A list of lines for typing one short value per record in a dialog (the
// weights of a herd's animals): each line shows a text and has its own
// entry field. The list scrolls beyond a given number of lines. It keeps the
// order in which the entries were first filled, for forms that take them in
// that order; Enter in an entry emits submitted(). The lines in view are made
// at once and the others a moment later, a batch at a time, so that a long
// list opens as fast as a short one; asking for an entry makes them all.
//
//   auto *list = new EntryList;
//   list->setPlaceholder(u"kg"_s);
//   list->setEmptyText(u"Aucun animal présent dans ce troupeau."_s);
//   list->setLines({{u"NE-0452 · Femelle · 3 ans"_s, u"a1"_s, u"Poids de NE-0452"_s}, ...});
//   connect(list, &EntryList::submitted, dialog, &FormDialog::submit);
//   ... list->filled()  // {{u"a1"_s, u"245,5"_s}, ...}
class EntryList : public QScrollArea
{
    Q_OBJECT
public:
    struct Line
    {
        QString text; // shown at the left
        QString value; // identifies the line (a record id)
        QString accessibleName; // of its entry field
    };
    // A filled entry: the line's value and the text as typed.
    using Filled = std::pair<QString, QString>;

    explicit EntryList(QWidget *parent = nullptr);

    void setPlaceholder(const QString &text);
    // Shown instead of the lines when there is none.
    void setEmptyText(const QString &text);
    // Lines in view before the list scrolls (8 by default).
    void setVisibleLines(int lines);

    // Replaces the lines: every entry empty, the order of filling forgotten.
    void setLines(const QList<Line> &lines);
    int lineCount() const { return int(m_pending.size()); }
    // The entry of a line, made now if it was not yet.
    QLineEdit *entry(const QString &value);
    // Whether every line has its entry (the later ones are made in batches).
    bool isComplete() const { return m_lines.size() == m_pending.size(); }

    // The entries that are not blank, in the order in which they were first
    // filled (an entry emptied and filled again keeps its first place).
    QList<Filled> filled() const;
    // Marks an entry as refused and focuses it; typing in it clears the mark.
    void showError(const QString &value);
    // Puts the entries in the tab order between two widgets of the dialog
    // (the last field above the list, the first button below it), now and
    // whenever the lines are replaced.
    void placeInTabOrder(QWidget *before, QWidget *after);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void submitted();

private:
    struct Row
    {
        QString value;
        QLabel *text;
        QLineEdit *entry;
    };
    // Makes the entries of the next lines, up to `until` lines in all.
    void makeLines(qsizetype until);
    void makeNextBatch();
    void onEdited(qsizetype row);
    int lineHeight() const;
    void chainTabOrder(qsizetype from);

    QWidget *m_body;
    QVBoxLayout *m_layout;
    QGridLayout *m_grid;
    QLabel *m_empty;
    QString m_placeholder;
    QList<Line> m_pending; // every line; m_lines has the first ones made
    QList<Row> m_lines;
    int m_generation = 0; // a batch made for older lines does nothing
    QHash<QString, qsizetype> m_rowOf;
    QHash<qsizetype, int> m_firstFilled; // row → rank of its first filling
    int m_fillings = 0;
    int m_visibleLines = 8;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_after;
};

} // namespace veldra
