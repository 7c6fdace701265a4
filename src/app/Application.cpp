/*
 * Starts the given window, lets its pending events run and saves a grab of it as a PNG, creating
 * the target folder first.
 */
#include "app/Application.h"

#include "app/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace veldra {

bool renderScreenshot(MainWindow &window, const QString &module, const QString &file, QString *error)
{
    window.start(false);
    window.show();
    window.openModule(module);
    // Let layouts settle and deferred deletions run before grabbing.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QPixmap picture = window.grab();
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath() also succeeds when the folder already exists, so only a real failure skips the
    // save.
    if (!QDir().mkpath(folder) || !picture.save(file, "PNG")) {
        if (error)
            *error
                = QStringLiteral("Impossible d’écrire l’image « %1 ».").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

} // namespace veldra
