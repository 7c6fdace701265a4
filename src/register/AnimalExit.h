#pragma once

#include <QString>
#include <QStringList>

namespace veldra {

// The exit form: the reason, its date and details.
struct AnimalExit
{
    QString statut = QStringLiteral("Mort");
    QString date;
    QString details;

    // The reasons the form offers: every exit reason but a sale.
    static const QStringList &offeredReasons();
};

} // namespace veldra
