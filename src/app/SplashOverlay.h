#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

namespace veldra {

// The loading screen shown over the window while the frame is built
// underneath. It leaves when at least the minimum time has passed since it
// appeared and the start-up work has been launched.
class SplashOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinimumMs = 900;

    explicit SplashOverlay(QWidget *window);

    // Call once the start-up work has been launched.
    void startupLaunched();
    qint64 shownForMs() const { return m_shown.elapsed(); }

Q_SIGNALS:
    // Once, when the splash has been painted for the first time.
    void firstPainted();
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tryFinish();

    QElapsedTimer m_shown;
    QTimer *m_animation;
    bool m_launched = false;
    bool m_painted = false;
    qreal m_phase = 0;
};

} // namespace veldra
