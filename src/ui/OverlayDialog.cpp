/*
 * Shows a modal panel as a child widget spread over the host's window. open() records the focused
 * widget, covers the window and gives the keyboard to the body; Esc, the close button, a backdrop
 * press and closing footer buttons meet in cancel(), and closeEvent() hands the keyboard back.
 * layoutPanel() sizes the panel again whenever text, body content or window size changes. Painting
 * has two stages: a translucent veil at first, then a cached picture of the window under it, which
 * must be dropped on resize and on hide because it would no longer match.
 */
#include "ui/OverlayDialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace veldra {

static constexpr int Margin = 24; // free space kept around the panel
static constexpr int PadX = 28; // inner horizontal padding of the panel

// The parent is the host's window, not the host, so the dialog can cover the whole window and
// outlive the host. The host must not be null. The window also receives an event filter, through
// which the dialog follows its size.
OverlayDialog::OverlayDialog(QWidget *host)
    : QWidget(host->window())
    , m_panel(new QFrame(this))
    , m_heading(Theme::label({}, Theme::Text::Kicker))
    , m_title(Theme::label({}, Theme::Text::DialogTitle))
    , m_close(new QPushButton(QStringLiteral("×")))
    , m_scroll(new QScrollArea)
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_warning(Theme::label({}, Theme::Text::Body))
    , m_error(Theme::label({}, Theme::Text::Body))
    , m_buttons(new QHBoxLayout)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide keeps Qt from showing this child along with its window; it appears only
    // once show() is called on it.
    hide();
    // The dialog lives over the window but acts for its host (a screen that
    // a module switch deletes): it closes with it rather than acting on it.
    connect(host, &QObject::destroyed, this, &QWidget::close);

    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setProperty("surface", QStringLiteral("panel"));
    // Presses inside the panel must not reach the backdrop.
    m_panel->setAttribute(Qt::WA_NoMousePropagation);

    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    m_heading->setObjectName(QStringLiteral("dialogHeading"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setProperty("variant", QStringLiteral("close"));
    m_close->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse click on it does not pull the focus out of a field.
    m_close->setFocusPolicy(Qt::TabFocus);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_heading);
    titles->addWidget(m_title);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(PadX, 22, 20, 10);
    header->setSpacing(16);
    header->addLayout(titles, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);

    m_body->setObjectName(QStringLiteral("scrollBody"));
    m_bodyLayout->setContentsMargins(PadX, 8, PadX, 8);
    m_bodyLayout->setSpacing(16);
    m_scroll->setWidget(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes straight to the fields instead of stopping on the scroll area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Content added or resized after opening posts a LayoutRequest to the body; eventFilter()
    // turns it into a new panel height.
    m_body->installEventFilter(this);

    for (QLabel *line : {m_warning, m_error}) {
        line->setWordWrap(true);
        line->setContentsMargins(12, 8, 12, 8);
        line->hide();
    }
    m_warning->setObjectName(QStringLiteral("dialogWarning"));
    m_warning->setStyleSheet(QStringLiteral(
        "QLabel { background: #fdf3e3; color: #8a4b00; border: 1px solid #f2d3a6; border-radius: 8px; }"));
    m_error->setObjectName(QStringLiteral("dialogError"));
    m_error->setStyleSheet(QStringLiteral(
        "QLabel { background: #fbe9e7; color: #8f1e18; border: 1px solid #f0c2bd; border-radius: 8px; }"));

    m_buttons->setSpacing(10);
    // The stretch comes first, so buttons appended later line up against the right edge.
    m_buttons->addStretch(1);
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(PadX, 14, PadX, 22);
    footer->setSpacing(10);
    footer->addWidget(m_warning);
    footer->addWidget(m_error);
    footer->addLayout(m_buttons);

    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #e6ece8; border: none;"));

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addLayout(header);
    panelLayout->addWidget(m_scroll, 1);
    panelLayout->addWidget(line);
    panelLayout->addLayout(footer);

    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::cancel);
    // The signal covers the whole application, so keepFocusInside() has to sort out which changes
    // concern this dialog. The connection is kept for the destructor to cut.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    parentWidget()->installEventFilter(this);
}

OverlayDialog::~OverlayDialog()
{
    // Destroying the children moves the focus while QObject still holds the
    // connection: the dialog's own part is gone by then.
    disconnect(m_focusWatch);
}

void OverlayDialog::setHeading(const QString &heading)
{
    m_heading->setText(heading);
    m_heading->setVisible(!heading.isEmpty());
}

// The title also names the panel and the dialog for screen readers, so the three must change
// together.
void OverlayDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_panel->setAccessibleName(title);
    setAccessibleName(title);
}

QString OverlayDialog::heading() const
{
    return m_heading->text();
}

QString OverlayDialog::title() const
{
    return m_title->text();
}

// With closes set, a click runs cancel() and so emits cancelled() as well as closed(). A slot the
// caller connects to the returned button runs after that one. Auto-default is off because
// keyPressEvent() decides what Enter does.
QPushButton *OverlayDialog::addButton(const QString &text, Theme::Button variant, bool closes)
{
    QPushButton *b = Theme::button(text, variant);
    b->setMinimumWidth(96);
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    if (closes)
        connect(b, &QPushButton::clicked, this, &OverlayDialog::cancel);
    return b;
}

QPushButton *OverlayDialog::addCancelButton(const QString &text)
{
    QPushButton *b = addButton(text, Theme::Button::Secondary, true);
    b->setObjectName(QStringLiteral("cancelButton"));
    return b;
}

// Showing or hiding the line changes the footer's height, so the panel is measured again. Before
// open() that call does nothing, and the text is taken into account when the dialog shows.
void OverlayDialog::setWarning(const QString &text)
{
    m_warning->setText(text);
    m_warning->setVisible(!text.isEmpty());
    layoutPanel();
}

void OverlayDialog::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    layoutPanel();
}

QString OverlayDialog::warning() const
{
    return m_warning->text();
}

QString OverlayDialog::error() const
{
    return m_error->text();
}

void OverlayDialog::setPanelWidth(int maxWidth)
{
    m_maxWidth = maxWidth;
    layoutPanel();
}

void OverlayDialog::open()
{
    // Must be read before show() and focusFirstField() move the focus. If the focus is already
    // inside, as on a second open(), the widget remembered earlier is kept.
    QWidget *focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        m_previousFocus = focused;
    // Reset for a dialog that is opened again after a close; left true, it would switch
    // keepFocusInside() off.
    m_closing = false;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // Comes after show(), since layoutPanel() returns early while the dialog is not visible.
    layoutPanel();
    focusFirstField();
}

// cancelled() goes out before close(), so listeners hear it ahead of closed() and while the dialog
// is still shown.
void OverlayDialog::cancel()
{
    emit cancelled();
    close();
}

// The panel takes the height its content needs, at most the window height
// less the margins; the body scrolls beyond that.
void OverlayDialog::layoutPanel()
{
    if (!isVisible())
        return;
    // In a 1000 x 700 window the area is 952 x 652. A 640 px panel then starts at x = 24 + (952 -
    // 640) / 2 = 180.
    const QRect area = rect().adjusted(Margin, Margin, -Margin, -Margin);
    const int width = qMin(m_maxWidth, area.width());
    QLayout *panelLayout = m_panel->layout();
    QLayout *bodyLayout = m_body->layout();
    // Wrapped text grows taller as the panel narrows, so the height is asked for the chosen width
    // where the layout supports it.
    const int bodyHeight = bodyLayout->hasHeightForWidth() ? bodyLayout->totalHeightForWidth(width)
                                                           : bodyLayout->totalSizeHint().height();
    // The header, separator and footer: the whole panel's hint without the scroll area's share.
    // With 180 px of these and a 300 px body, the panel is 180 + 300 + 2 = 482 px high, and the
    // 652 px area would cap a longer one.
    const int chrome = panelLayout->totalSizeHint().height() - m_scroll->sizeHint().height();
    const int height = qMin(area.height(), chrome + bodyHeight + 2);
    m_panel->setGeometry(QRect(area.left() + (area.width() - width) / 2,
                               area.top() + (area.height() - height) / 2, width, height));
    // The shadow is painted by the dialog around the panel, so moving the panel calls for
    // repainting the dialog too.
    update();
}

// Takes the first match in object-tree order, parents before their children, which need not be the
// visual order. Hidden and disabled widgets are passed over, as are nested scroll areas, which are
// mere containers.
void OverlayDialog::focusFirstField()
{
    const QList<QWidget *> children = m_body->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QScrollArea *>(w)) {
            w->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    // With no field to focus, the dialog holds the keyboard itself, so Esc still arrives in
    // keyPressEvent().
    setFocus(Qt::PopupFocusReason);
}

// Keyboard focus may not wander to the screen under the backdrop.
void OverlayDialog::keepFocusInside(QWidget *now)
{
    // m_closing matters here: closeEvent() returns the focus to the old widget while the dialog is
    // still visible, and without the flag that focus would be pulled straight back. Focus in
    // another window, such as a separate top-level dialog, is left alone.
    if (!now || !isVisible() || m_closing || now == this || isAncestorOf(now) || now->window() != window())
        return;
    // Another overlay opened above this one handles its own focus.
    if (qobject_cast<OverlayDialog *>(now) || now->parentWidget() == nullptr)
        return;
    // Looks up the parents for a field inside another overlay; otherwise two open overlays would
    // keep taking the focus from each other.
    for (QWidget *w = now; w; w = w->parentWidget())
        if (auto *overlay = qobject_cast<OverlayDialog *>(w); overlay && overlay != this)
            return;
    // This emits focusChanged again, but the new widget is inside the dialog, so the nested call
    // stops at the first test.
    focusFirstField();
}

void OverlayDialog::paintBackdrop(QPainter &p, const QRect &panelGeometry) const
{
    p.fillRect(rect(), QColor(16, 28, 21, 118));
    // A soft shadow under the panel, drawn here rather than with a graphics
    // effect so that the panel's scrolling stays cheap.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Twelve faint rectangles, each 1 px larger per side than the last, are stacked 8 px below the
    // panel. All twelve overlap near it, about 21 % black, and a single one remains at the outer
    // rim, which gives the fade. The radius grows with them to keep the corners parallel.
    const QRectF panel = QRectF(panelGeometry).translated(0, 8);
    for (int i = 1; i <= 12; ++i) {
        p.setBrush(QColor(0, 0, 0, 5));
        p.drawRoundedRect(panel.adjusted(-i, -i, i, i), 12 + i, 12 + i);
    }
}

void OverlayDialog::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Until the picture exists, the window paints itself below and the veil goes over it.
    // m_underlayPending keeps repeated paints from starting more than one timer.
    if (m_underlay.isNull()) {
        paintBackdrop(p, m_panel->geometry());
        if (!m_underlayPending) {
            m_underlayPending = true;
            // A moment later, when the screens have settled and the user
            // reads the dialog.
            QTimer::singleShot(300, this, [this] {
                m_underlayPending = false;
                takeUnderlay();
            });
        }
        return;
    }
    // The shadow is part of the cached picture, so a panel that moved or changed size needs a new
    // one. Painting on the copy leaves m_underlay undimmed for the next rebuild.
    if (m_backdrop.isNull() || m_backdropPanel != m_panel->geometry()) {
        m_backdropPanel = m_panel->geometry();
        m_backdrop = m_underlay;
        QPainter backdrop(&m_backdrop);
        paintBackdrop(backdrop, m_backdropPanel);
    }
    const QRect area = event->rect();
    const qreal ratio = m_backdrop.devicePixelRatio();
    // The source rectangle counts device pixels: at a ratio of 1.5, an area at (10, 20) of 100 x
    // 50 reads from (15, 30), 150 x 75.
    p.drawPixmap(area, m_backdrop, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void OverlayDialog::takeUnderlay()
{
    QWidget *window = parentWidget();
    // The dialog may have been hidden during the delay, and a picture already taken is kept.
    if (!isVisible() || !window || !m_underlay.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, so 800 x 600 at 1.5 gives 1200 x 900; setting the ratio afterwards
    // lets the painter work in logical coordinates.
    QPixmap underlay(size() * ratio);
    underlay.setDevicePixelRatio(ratio);
    underlay.fill(window->palette().color(QPalette::Window));
    QPainter painter(&underlay);
    // The window's other children below this dialog, in their stacking
    // order (a dialog under this one included).
    for (QObject *child : window->children()) {
        // Stopping here also keeps the dialog from rendering itself into its own background.
        if (child == this)
            break;
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        // Both positions are relative to the window, so their difference places the widget in the
        // dialog's coordinates.
        widget->render(&painter, widget->pos() - pos(), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter.end();
    m_underlay = underlay;
    m_backdrop = QPixmap();
    // Qt may now skip painting what lies underneath. This holds because paintEvent() covers the
    // whole area as long as m_underlay is set.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// Undoes takeUnderlay(). The opaque flag must go with the picture, since the veil needs the window
// painted below it again, and the window is asked to repaint that area. The next paint of a
// visible dialog schedules a new picture.
void OverlayDialog::dropUnderlay()
{
    if (m_underlay.isNull())
        return;
    m_underlay = QPixmap();
    m_backdrop = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (QWidget *window = parentWidget())
        window->update(geometry());
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (m_closeOnBackdrop && !m_panel->geometry().contains(event->position().toPoint())) {
        cancel();
        return;
    }
    // A press that does not close the dialog is accepted, so it does not travel on to the window.
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Enter presses the button that has the keyboard, as on the desktop.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        // Only an enabled button inside this dialog is clicked; with the focus elsewhere, Enter is
        // swallowed below.
        if (button && isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
    }
    event->accept(); // keys must not reach the screen underneath
}

void OverlayDialog::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The keyboard goes back where it was before the dialog opened.
    m_closing = true;
    // The guarded pointer is null if that widget was deleted while the dialog was open.
    if (m_previousFocus)
        m_previousFocus->setFocus();
    emit closed();
}

// Covers a window that becomes visible only after open(), when the earlier layoutPanel() call had
// returned early.
void OverlayDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutPanel();
}

void OverlayDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    dropUnderlay();
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Dropped before the geometry changes, so that the repaint request covers the area the
        // dialog occupied until now.
        dropUnderlay();
        setGeometry(parentWidget()->rect());
        layoutPanel();
    } else if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        layoutPanel();
    }
    // The filter only observes: the window and the body still handle these events themselves.
    return QWidget::eventFilter(watched, event);
}

} // namespace veldra
