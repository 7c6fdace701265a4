/*
 * Pairs a text line with a button that opens a calendar. The line's text is the only state: the
 * value, the date and the validity are worked out from it again at each call. Typing, setValue()
 * and a picked day all go through that text, so a single connection raises changed() for the three
 * of them.
 */
#include "ui/DateEdit.h"

#include "ui/Theme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace veldra {

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    m_edit->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_edit->setMaxLength(10);
    m_button->setText(QStringLiteral("📅"));
    m_button->setAccessibleName(QStringLiteral("Choisir une date"));
    m_button->setToolTip(QStringLiteral("Choisir une date"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFixedSize(36, 36);
    m_button->setStyleSheet(QStringLiteral(
        "QToolButton { background: #f5faf6; border: 1px solid #cfdcd3; border-radius: 8px; font-size: 15px; }"
        "QToolButton:hover { background: #e6f2ea; border-color: #a9c6b3; }"));
    setFocusProxy(m_edit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);

    connect(m_edit, &QLineEdit::textChanged, this, &DateEdit::changed);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::openCalendar);
}

QDate DateEdit::parseShown(const QString &text)
{
    const QString t = text.trimmed();
    // The first form that gives a real date wins: 5/3/2024 is read as 5 March, 2024-03-05 is left
    // to the last form, and 31/02/2024 fits none, which yields an invalid date.
    for (const QString &format :
         {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return {};
}

QString DateEdit::value() const
{
    if (isEmpty())
        return {};
    const QDate d = date();
    return d.isValid() ? d.toString(Qt::ISODate) : m_edit->text();
}

void DateEdit::setValue(const QString &value)
{
    const QDate d = QDate::fromString(value, Qt::ISODate);
    // 2024-03-05 becomes 05/03/2024. A text of another length, or one that is no real date, goes
    // to the line unconverted.
    m_edit->setText(d.isValid() && value.size() == 10 ? d.toString(QStringLiteral("dd/MM/yyyy")) : value);
}

QDate DateEdit::date() const
{
    return parseShown(m_edit->text());
}

bool DateEdit::isEmpty() const
{
    return m_edit->text().trimmed().isEmpty();
}

bool DateEdit::isValid() const
{
    return isEmpty() || date().isValid();
}

void DateEdit::openCalendar()
{
    auto *menu = new QMenu(this);
    // A new menu is made at each opening and deletes itself on closing, along with the calendar
    // and the action it owns.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(menu);
    calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // An empty or unreadable field opens the calendar on today.
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](QDate d) {
        m_edit->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        menu->close();
        m_edit->setFocus();
    });
    // Puts the menu's left edge 300 pixels left of the button's right edge, so that it opens below
    // the field rather than out to its right.
    menu->popup(m_button->mapToGlobal(QPoint(m_button->width() - 300, m_button->height() + 4)));
}

} // namespace veldra
