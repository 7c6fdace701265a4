#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace veldra {

// The shell's short notice in the bottom-right corner of its window. The
// text is preceded by "✓ " (refusals too); a notice of more than 70
// characters stays 4 500 ms, a shorter one 2 600 ms; a new notice replaces
// the current one and restarts the delay.
//
//   auto *notice = new ShellNotice(mainWindow);
//   notice->showNotice(u"Éleveur enregistré"_s);
class ShellNotice : public QFrame
{
    Q_OBJECT
public:
    // Placed over the window of host.
    explicit ShellNotice(QWidget *host);

    void showNotice(const QString &text);
    // The text as given (without the "✓ "), empty when nothing is shown.
    QString text() const { return m_message; }
    // Delay of the current notice in milliseconds (0 when none).
    int duration() const { return m_duration; }
    static int durationFor(const QString &text);

public slots:
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QTimer m_timer;
    QString m_message;
    int m_duration = 0;
};

} // namespace veldra
