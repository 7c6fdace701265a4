/*
 * Copies the shared exit reasons on first use, removes "Vendu" and keeps that list for later
 * calls.
 */
#include "register/AnimalExit.h"

#include "core/Species.h"

namespace veldra {

const QStringList &AnimalExit::offeredReasons()
{
    static const QStringList reasons = [] {
        QStringList list = exitReasons();
        list.removeAll(QStringLiteral("Vendu"));
        return list;
    }();
    return reasons;
}

} // namespace veldra
