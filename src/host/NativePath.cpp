/*
 * Carries paths, file names and error codes between Qt's text and the standard library, with a
 * UTF-16 branch for Windows and a byte branch elsewhere; createFolder joins two of these
 * conversions around one call.
 */
#include "host/NativePath.h"

#include <QFile>
#include <QStringDecoder>

namespace veldra {

std::filesystem::path toFsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

std::optional<QString> fileNameText(const std::filesystem::path &name)
{
#ifdef Q_OS_WIN
    const QString text = QString::fromStdWString(name.native());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips both halves of a surrogate pair: D83D DE00 passes, D83D alone gives none.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return std::nullopt;
    }
    return text;
#else
    const std::string &native = name.native();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(QByteArrayView(native.data(), qsizetype(native.size())));
    // Invalid bytes decode to replacement characters, which would no longer name the same file.
    if (decoder.hasError())
        return std::nullopt;
    return text;
#endif
}

QString systemErrorText(const std::error_code &error)
{
    // qt_error_string reads Windows error codes on Windows and errno values elsewhere.
#ifdef Q_OS_WIN
    const bool systemCode = error.category() == std::system_category();
#else
    const bool systemCode
        = error.category() == std::system_category() || error.category() == std::generic_category();
#endif
    // Other categories number their errors differently, so they word their own.
    if (systemCode) {
        const QString text = qt_error_string(error.value());
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLocal8Bit(error.message());
}

QString createFolder(const QString &path)
{
    std::error_code error;
    // The returned bool is ignored: it is also false for a folder that already exists.
    std::filesystem::create_directories(toFsPath(path), error);
    return error ? systemErrorText(error) : QString();
}

} // namespace veldra
