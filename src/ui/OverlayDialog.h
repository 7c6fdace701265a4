#pragma once

#include "ui/Theme.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace veldra {

// An in-window modal dialog: a translucent backdrop over the whole window of
// its host and a centred panel with a small upper-case heading, a title, a
// "×" button, a scrolling body and a footer of buttons. It never blocks
// (no exec()): open() shows it and returns; the screen reacts to signals.
// A press on the backdrop, "×", Esc and the cancel button close it without
// saving (the backdrop press can be switched off per dialog).
// The host window must be shown for the dialog to be visible.
//
//   auto *d = new OverlayDialog(this);
//   d->setAttribute(Qt::WA_DeleteOnClose);
//   d->setHeading(u"COMPOSITION"_s);
//   d->setTitle(u"TRP-0001 · Vaches laitières"_s);
//   d->bodyLayout()->addWidget(table);
//   d->addButton(u"Fermer"_s, Theme::Button::Secondary, true);
//   d->open();
class OverlayDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NormalWidth = 640;
    static constexpr int WideWidth = 980;

    explicit OverlayDialog(QWidget *host);
    ~OverlayDialog() override;

    void setHeading(const QString &heading);
    void setTitle(const QString &title);
    QString heading() const;
    QString title() const;
    // Widgets of the body go here (a vertical layout, 16 px apart).
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    QWidget *body() const { return m_body; }
    // Adds a footer button, left to right after the previous ones. A closing
    // button cancels the dialog when clicked ("Annuler", "Fermer").
    QPushButton *addButton(const QString &text, Theme::Button variant, bool closes = false);
    // The "Annuler" button (objectName "cancelButton").
    QPushButton *addCancelButton(const QString &text = QStringLiteral("Annuler"));
    // Lines above the footer buttons; an empty text hides them.
    void setWarning(const QString &text);
    void setError(const QString &text);
    QString warning() const;
    QString error() const;

    void setCloseOnBackdrop(bool closes) { m_closeOnBackdrop = closes; }
    bool closesOnBackdrop() const { return m_closeOnBackdrop; }
    // Maximum width of the panel (NormalWidth by default, WideWidth for files).
    void setPanelWidth(int maxWidth);
    QFrame *panel() const { return m_panel; }

public slots:
    // Shows the dialog over the host window and focuses its first field.
    void open();
    // Closes without saving: emits cancelled(), then closes.
    void cancel();

signals:
    void cancelled();
    void closed(); // after any close, saved or not

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What lies under the dialog, drawn once a moment after it shows: the
    // dialog then paints it dimmed itself, as an opaque widget, so that a
    // change inside the panel (a ticked row, a total) no longer repaints the
    // screen underneath. Dropped when the window is resized or the dialog
    // hides; the screen underneath is not expected to change meanwhile.
    void takeUnderlay();
    void dropUnderlay();
    void paintBackdrop(QPainter &painter, const QRect &panel) const;
    void layoutPanel();
    void focusFirstField();
    void keepFocusInside(QWidget *now);

    QFrame *m_panel;
    QLabel *m_heading;
    QLabel *m_title;
    QPushButton *m_close;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QLabel *m_warning;
    QLabel *m_error;
    QHBoxLayout *m_buttons;
    QPointer<QWidget> m_previousFocus;
    bool m_closing = false;
    QMetaObject::Connection m_focusWatch;
    int m_maxWidth = NormalWidth;
    QPixmap m_underlay;
    QPixmap m_backdrop; // the underlay dimmed, with the panel's shadow
    QRect m_backdropPanel;
    bool m_underlayPending = false;
    bool m_closeOnBackdrop = true;
};

} // namespace veldra
