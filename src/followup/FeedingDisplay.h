#pragma once

#include "core/Record.h"
#include "followup/FeedWindow.h"
#include "register/HerdHeadcounts.h"

#include <QList>
#include <QString>

#include <optional>

namespace veldra {

class FeedingLookups;

// Display rules of the feeding screen, kept apart from the widgets.

struct FeedingCard
{
    QString label;
    QString value;
    QString caption;
};
// "Aliments", "Alertes", "Rations (30 j)" and "Mouvements", in that order.
QList<FeedingCard> feedingCards(const FeedingLookups &lookups);

// "12,5 bottes": the quantity in French format (up to 3 decimals), a space, the unit.
QString feedQuantityText(const Record &record);
// "—", or "20 jour(s)".
QString autonomyText(const std::optional<int> &days);
// Whether the autonomy is shown as a warning (below 15 days).
bool autonomyIsShort(const std::optional<int> &days);

// An entry of the ration form: "TRP-0002 · Vaches laitières".
QString herdChoiceText(const Record &herd);
// "STK-0008 · Foin de bourgou · 12.5 bottes disponibles" (the quantity as a plain number).
QString feedChoiceText(const Record &article);

// The requirements of a herd: "12 tête(s)", "8,45 UBT", "52,8 kg MS / jour".
QString headText(const HerdHeadcounts::Counts &counts);
QString unitsText(const HerdHeadcounts::Counts &counts);
QString dailyNeedText(const HerdHeadcounts::Counts &counts);
// "10 sacs · 3 bottes", or "—" when nothing was received.
QString receivedText(const QList<FeedWindow::UnitSum> &sums);

// A ration's feed: "{stockCode} · {aliment}".
QString rationFeedText(const Record &distribution);

} // namespace veldra
