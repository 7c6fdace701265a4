#include "register/HerdHeadcounts.h"

#include "core/Species.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kStatut(u"statut");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kSexe(u"sexe");
const RecordKey kEspece(u"espece");

// A text member's bytes as stored, when they are its UTF-8 (no escape);
// none otherwise, and the caller reads the text.
std::optional<QByteArrayView> plainText(const Record &record, const RecordKey &key)
{
    const std::optional<QByteArrayView> raw = record.rawText(key);
    if (raw && raw->contains('\\'))
        return std::nullopt;
    return raw;
}

bool textIs(const Record &record, const RecordKey &key, const QByteArray &utf8, const QString &text)
{
    if (const std::optional<QByteArrayView> raw = plainText(record, key))
        return *raw == utf8;
    return record.text(key) == text;
}

} // namespace

HerdHeadcounts::HerdHeadcounts(const RecordList &animals)
{
    // Reading the members of 100 000 stored records is the cost: they are
    // compared as stored bytes, and each herd id and species text is
    // turned into a QString once, not once per animal.
    const QByteArray present = statusPresent.toUtf8();
    const QByteArray female = "Femelle"_ba;
    const QString femaleText = u"Femelle"_s;
    QHash<QByteArray, Counts> byHerd;
    QHash<QByteArray, int> ubtBySpecies;
    for (const Record &animal : animals) {
        if (!textIs(animal, kStatut, present, statusPresent))
            continue;
        ++m_presentTotal;
        QByteArray herd;
        if (const std::optional<QByteArrayView> raw = plainText(animal, kTroupeauId))
            herd = QByteArray::fromRawData(raw->data(), raw->size());
        else
            herd = animal.text(kTroupeauId).toUtf8();
        if (herd.isEmpty())
            continue;
        auto it = byHerd.find(herd);
        if (it == byHerd.end())
            it = byHerd.insert(QByteArray(herd.constData(), herd.size()), Counts());
        Counts &counts = *it;
        ++counts.present;
        if (textIs(animal, kSexe, female, femaleText))
            ++counts.females;
        int ubt = 0;
        const std::optional<QByteArrayView> species = plainText(animal, kEspece);
        const auto known = species ? ubtBySpecies.constFind(QByteArray::fromRawData(species->data(), species->size()))
                                   : ubtBySpecies.constEnd();
        if (known != ubtBySpecies.constEnd()) {
            ubt = *known;
        } else {
            ubt = speciesInfo(normaliseSpecies(animal.text(kEspece))).ubtHundredths;
            if (species)
                ubtBySpecies.insert(species->toByteArray(), ubt);
        }
        counts.ubtHundredths += ubt;
    }
    m_counts.reserve(byHerd.size());
    for (auto it = byHerd.cbegin(); it != byHerd.cend(); ++it)
        m_counts.insert(QString::fromUtf8(it.key()), it.value());
}

} // namespace veldra
