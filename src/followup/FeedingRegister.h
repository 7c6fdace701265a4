#pragma once

#include "core/Decimal.h"
#include "core/Outcome.h"
#include "core/Record.h"

#include <QString>

#include <optional>

namespace veldra {

class FeedWindow;
class ShellState;

// Rules of the feeding: the feeds are the stock articles of category
// "Aliment" (shared with the stocks), and a ration given to a herd is one
// exit of a feed's stock recorded together with a distribution (collection
// "distributions", code ALI, final once written: never edited nor removed).
// Quantities are exact decimals: a ration of the whole stock leaves exactly 0.
class FeedingRegister
{
public:
    static QString codePrefix() { return QStringLiteral("ALI"); }
    static QString feedCategory() { return QStringLiteral("Aliment"); }
    // The recent window: the distributions dated on or after today less
    // this many days (31 calendar days with today), and the divisor of the
    // daily rate.
    static constexpr int kWindowDays = 30;
    // Autonomy below this many days is shown as a warning.
    static constexpr int kWarningDays = 15;
    // Indicative daily need: kilograms of dry matter per livestock unit (UBT).
    static Decimal dryMatterPerUnit() { return *Decimal::fromScaled(625, 2); }

    // A stock article of category "Aliment" with a text id.
    static bool isFeed(const Record &article);
    // The first day of the recent window: today less 30 days, YYYY-MM-DD.
    static QString windowStart(const QString &today);

    // Days of stock left at the rate of the recent window: floor(quantity ×
    // 30 ÷ quantity given from the article in the window). No value when the
    // article gave nothing in the window, or when its quantity is unreadable
    // or negative. `today` is YYYY-MM-DD (the alert engine passes its own).
    static std::optional<int> feedAutonomyDays(const Record &article, const RecordList &distributions,
                                               const QString &today);
    // The same rule from the sum of the window (FeedWindow).
    static std::optional<int> autonomyDays(const Record &article, const std::optional<Decimal> &windowSum);

    // The ration form as it opens: today (UTC), the first active herd, the
    // first feed with a quantity above 0, quantity 0, no observations.
    static Record newRationForm(const RecordList &herds, const RecordList &articles, const QString &today);

    // The ration form submitted (`date`, `troupeauId`, `stockId`,
    // `quantite`, `observations`): the feed's quantity lowered, a "Sortie"
    // movement and the distribution, all three written in one write. Refused
    // with "Ration refusée : troupeau, aliment ou quantité invalide (stock
    // insuffisant ?)", then "Date de distribution invalide"; a refused write
    // changes nothing ("Enregistrement impossible : aucune ration validée").
    static Outcome distributeRation(ShellState &shell, const Record &form);

    static QString rationRefusal();
    static QString dateRefusal();
    static QString writeFailureMessage();
};

} // namespace veldra
