#include "core/LivestockUnitsByHerd.h"

#include "core/Species.h"

namespace veldra {

LivestockUnitsByHerd::LivestockUnitsByHerd(const RecordList &animals)
{
    static const RecordKey statut(u"statut");
    static const RecordKey troupeauId(u"troupeauId");
    static const RecordKey espece(u"espece");
    static const QByteArray present = statusPresent.toUtf8();
    // Read from the stored bytes, which the records keep while the list
    // lives: a register holds a few species texts, each normalised once, and
    // a few thousand herds, each made a text once. Texts written with
    // escapes go the slow way.
    QHash<QByteArrayView, qint64> unitsBySpecies;
    QHash<QByteArrayView, qint64> byHerd;
    const auto escaped = [](const std::optional<QByteArrayView> &raw) { return raw && raw->contains('\\'); };
    for (const Record &animal : animals) {
        const std::optional<QByteArrayView> status = animal.rawText(statut);
        if (escaped(status) ? !animal.textEquals(statut, statusPresent) : status != QByteArrayView(present))
            continue;
        const std::optional<QByteArrayView> species = animal.rawText(espece);
        const std::optional<QByteArrayView> herd = animal.rawText(troupeauId);
        if (escaped(species) || escaped(herd)) {
            m_hundredthsByHerd[animal.text(troupeauId)]
                += speciesInfo(normaliseSpecies(animal.text(espece))).ubtHundredths;
            continue;
        }
        const QByteArrayView speciesText = species.value_or(QByteArrayView(""));
        auto units = unitsBySpecies.constFind(speciesText);
        if (units == unitsBySpecies.constEnd())
            units = unitsBySpecies.insert(
                speciesText, speciesInfo(normaliseSpecies(QString::fromUtf8(speciesText))).ubtHundredths);
        byHerd[herd.value_or(QByteArrayView(""))] += *units;
    }
    for (auto it = byHerd.constBegin(); it != byHerd.constEnd(); ++it)
        m_hundredthsByHerd[QString::fromUtf8(it.key())] += it.value();
}

double LivestockUnitsByHerd::unitsOf(const QString &herdId) const
{
    return m_hundredthsByHerd.value(herdId) / 100.0;
}

double LivestockUnitsByHerd::unitsFor(const QSet<QString> &herdIds) const
{
    qint64 hundredths = 0;
    for (const QString &herdId : herdIds)
        hundredths += m_hundredthsByHerd.value(herdId);
    return hundredths / 100.0;
}

} // namespace veldra
