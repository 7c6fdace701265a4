/*
 * Builds the navigation column and turns clicks and keys on its entries into one signal,
 * moduleChosen. The constructor makes a button per catalogue entry and files it by id and by
 * position; the other methods work on these two containers. Choosing an entry does not mark it:
 * the owner answers the signal by calling setActiveModule(), which highlights the button and
 * remembers the id for focusMenu(). Keyboard handling sits in eventFilter(), installed on each
 * button, so the buttons need to know nothing of their neighbours.
 */
#include "app/Sidebar.h"

#include "app/Logo.h"
#include "app/MenuButton.h"
#include "core/ModuleCatalogue.h"
#include "ui/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veldra {

Sidebar::Sidebar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(Width);
    // The scroll area and the menu are transparent so that the frame's gradient shows behind the
    // entries.
    setStyleSheet(QStringLiteral(
        "#sidebar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0f4a2a, stop:1 #0b3820); }"
        "#sidebar QLabel { color: #ffffff; background: transparent; }"
        "#structureBox { background: rgba(255,255,255,0.08); border: 1px solid rgba(255,255,255,0.10);"
        " border-radius: 10px; }"
        "#sidebar QScrollArea, #sidebar #menu { background: transparent; border: none; }"
        "#sidebar QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
        "#sidebar QScrollBar::handle:vertical { background: rgba(255,255,255,0.25); border-radius: 3px;"
        " min-height: 30px; }"
        "#sidebar QScrollBar::add-line, #sidebar QScrollBar::sub-line { height: 0; }"
        "#sidebar QScrollBar::add-page, #sidebar QScrollBar::sub-page { background: transparent; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 12);
    layout->setSpacing(14);

    // Brand.
    auto *brand = new QHBoxLayout;
    brand->setContentsMargins(20, 0, 16, 0);
    brand->setSpacing(12);
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(veldraLogo(46, devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Logo VELDRA"));
    logo->setToolTip(QStringLiteral("Logo VELDRA"));
    brand->addWidget(logo);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *name = new QLabel(QStringLiteral("VELDRA"));
    QFont nameFont = Theme::font(Theme::Text::Title);
    nameFont.setPixelSize(21);
    nameFont.setLetterSpacing(QFont::PercentageSpacing, 104);
    name->setFont(nameFont);
    auto *product = new QLabel(QStringLiteral("ÉLEVAGE PRO"));
    QFont productFont = Theme::font(Theme::Text::Kicker);
    productFont.setPixelSize(11);
    product->setFont(productFont);
    product->setStyleSheet(QStringLiteral("color: #f3c46b;"));
    // Equal stretches above and below centre the two lines against the logo.
    names->addStretch();
    names->addWidget(name);
    names->addWidget(product);
    names->addStretch();
    brand->addLayout(names, 1);
    layout->addLayout(brand);

    // Active structure.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("structureBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 10, 14, 10);
    boxLayout->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral("Structure active"));
    QFont captionFont = Theme::font(Theme::Text::Caption);
    captionFont.setPixelSize(11);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.65);"));
    m_structure = new QLabel;
    m_structure->setObjectName(QStringLiteral("structureName"));
    // The name comes from the profile, which a restored backup may carry.
    m_structure->setTextFormat(Qt::PlainText);
    m_structure->setFont(Theme::font(Theme::Text::Strong));
    // The sidebar has a fixed width, so a long name has to grow downwards.
    m_structure->setWordWrap(true);
    boxLayout->addWidget(caption);
    boxLayout->addWidget(m_structure);
    auto *boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(16, 0, 16, 0);
    boxRow->addWidget(box);
    layout->addLayout(boxRow);

    // Menu.
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("menu"));
    menu->setAccessibleName(QStringLiteral("Modules VELDRA Élevage"));
    auto *menuLayout = new QVBoxLayout(menu);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(1);
    // Each button is filed twice: m_buttons finds it by id, while m_order keeps the sequence the
    // arrow keys need, which a QHash does not preserve.
    for (const ModuleEntry &entry : ModuleCatalogue::entries()) {
        auto *button = new MenuButton(entry, menu);
        button->setFixedHeight(48);
        // The id is copied into the lambda, so a later click does not depend on the loop's
        // reference.
        connect(button, &MenuButton::clicked, this, [this, id = entry.id] { Q_EMIT moduleChosen(id); });
        // From here on eventFilter() sees the button's events before the button does.
        button->installEventFilter(this);
        menuLayout->addWidget(button);
        m_buttons.insert(entry.id, button);
        m_order.append(button);
    }
    // Takes the height left over, so the fixed-height entries stay packed at the top.
    menuLayout->addStretch();
    m_scroll = new QScrollArea;
    m_scroll->setWidget(menu);
    // The menu follows the width of the viewport, which is why it can do without a horizontal bar;
    // when the entries need more height than there is, they scroll vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the keyboard walks the entries themselves
    layout->addWidget(m_scroll, 1);

    auto *version = new QLabel(QStringLiteral("v1.0.5"));
    version->setObjectName(QStringLiteral("version"));
    version->setFont(captionFont);
    version->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.55);"));
    version->setContentsMargins(22, 0, 16, 0);
    layout->addWidget(version);
}

void Sidebar::setStructureName(const QString &name)
{
    m_structure->setText(name);
}

QString Sidebar::structureName() const
{
    return m_structure->text();
}

// Highlights one entry and clears the others. It emits nothing, so it can be called in answer to
// moduleChosen without a loop. With an unknown id no entry is highlighted and nothing scrolls, but
// the id is still stored.
void Sidebar::setActiveModule(const QString &id)
{
    m_active = id;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setActive(it.key() == id);
    // Scrolls only if needed, leaving 8 pixels above or below the entry.
    if (MenuButton *active = m_buttons.value(id))
        m_scroll->ensureWidgetVisible(active, 0, 8);
}

void Sidebar::focusMenu()
{
    // value() gives null when the active id is empty or has no button; the first entry then takes
    // the focus. With an empty menu nothing happens.
    MenuButton *button = m_buttons.value(m_active);
    if (!button && !m_order.isEmpty())
        button = m_order.constFirst();
    if (button)
        button->setFocus(Qt::ShortcutFocusReason);
}

// The menu from the keyboard: the arrows move from entry to entry (kept in
// view), Enter opens the module.
bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<MenuButton *>(watched);
    if (!button)
        return QFrame::eventFilter(watched, event);
    // No return here: the focus event must still reach the button, which the base call below
    // allows.
    if (event->type() == QEvent::FocusIn)
        m_scroll->ensureWidgetVisible(button, 0, 8);
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The filter is installed only on buttons that are also in m_order, so the index is valid.
    const qsizetype at = m_order.indexOf(button);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The ends do not wrap: Up on entry 0 gives -1 and the focus stays put. The key is
        // consumed even then, so the button does not handle it as well.
        const qsizetype next = at + (key->key() == Qt::Key_Up ? -1 : 1);
        if (next >= 0 && next < m_order.size())
            m_order.at(next)->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // The list holds at least the button that received the key, so size() - 1 is a valid
        // index.
        m_order.at(key->key() == Qt::Key_Home ? 0 : m_order.size() - 1)->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() goes through the same clicked signal as the mouse, and so ends in moduleChosen.
        button->click();
        return true;
    // Other keys, Tab among them, keep their usual behaviour.
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// Does nothing when the catalogue has no entry with this id. The sentence passed with the number
// puts the count into words: 3 gives "3 alerte(s) à suivre".
void Sidebar::setAlertCount(int count)
{
    if (MenuButton *alerts = m_buttons.value(QStringLiteral("alertes")))
        alerts->setBadge(count, QStringLiteral("%1 alerte(s) à suivre").arg(count));
}

} // namespace veldra
