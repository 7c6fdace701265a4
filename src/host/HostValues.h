#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <variant>

namespace veldra {

// Answer of saveBackup: the written file and the folder that holds it.
struct BackupSaved
{
    QString path;
    QString dossier;
    bool operator==(const BackupSaved &) const = default;
};

// Answer of saveReportPdf: the written file and whether the system opened it.
struct PdfSaved
{
    QString path;
    bool opened = false;
    bool operator==(const PdfSaved &) const = default;
};

// JSON forms of the answers, as the interface receives them.
inline QJsonValue toJson(const BackupSaved &saved)
{
    return QJsonObject{{QStringLiteral("path"), saved.path}, {QStringLiteral("dossier"), saved.dossier}};
}

inline QJsonValue toJson(const PdfSaved &saved)
{
    return QJsonObject{{QStringLiteral("path"), saved.path}, {QStringLiteral("opened"), saved.opened}};
}

inline QJsonValue toJson(const QString &text)
{
    return QJsonValue(text);
}

inline QJsonValue toJson(std::monostate)
{
    return QJsonValue(QJsonValue::Null);
}

} // namespace veldra
