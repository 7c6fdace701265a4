/*
 * Turns sale, animal and article records into the French text shown for sales. Each function
 * builds its text from what it is given and changes no record. The cards are summed in one pass
 * over the sales, while the animals' text goes through the lookups to turn stored ids into
 * animals. Empty names and breeds are dropped together with their separator.
 */
#include "commerce/SaleDisplay.h"

#include "commerce/SaleLookups.h"
#include "commerce/SaleRegister.h"
#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Numbers.h"
#include "core/Search.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");
const RecordKey kTotal(u"total");
const RecordKey kAnimalIds(u"animalIds");
const RecordKey kCreatedAt(u"createdAt");

QString lowerSex(const Record &animal)
{
    return frenchLower(valueText(animal, u"sexe"));
}

} // namespace

QList<SaleCard> saleCards(const RecordList &sales)
{
    Decimal turnover;
    Decimal heads;
    for (const Record &sale : sales) {
        // A sale whose total cannot be read adds nothing here but still counts as an operation:
        // totals of 1000, unreadable and 500 give 3 sales and 1500 FCFA.
        if (const std::optional<Decimal> total = Decimal::fromRecord(sale, kTotal)) {
            // The addition may give no value; the sum reached so far is then kept and the loop
            // goes on.
            if (const auto sum = turnover.plus(*total))
                turnover = *sum;
        }
        // The quantity is a number of heads for animal sales alone, so kilos or litres of a
        // product must stay out of this sum.
        if (SaleRegister::saleNature(sale) == u"Animal"_s) {
            if (const std::optional<Decimal> n = Decimal::fromRecord(sale, kQuantite)) {
                if (const auto sum = heads.plus(*n))
                    heads = *sum;
            }
        }
    }
    return {
        {u"Ventes"_s, formatNumber(double(sales.size())), u"opérations validées"_s},
        {u"Chiffre d'affaires"_s, turnover.toFrench() + u" FCFA"_s, u"montant des ventes, non encaissé automatiquement"_s},
        {u"Animaux vendus"_s, heads.toFrench(), u"têtes sorties par vente"_s},
    };
}

QString francs(qint64 amount)
{
    return formatNumber(double(amount)) + u" FCFA"_s;
}

QString saleQuantityText(const Record &sale)
{
    return formatNumber(sale, kQuantite) + u' ' + valueText(sale, kUnite);
}

QString saleAnimalsText(const Record &sale, const SaleLookups &lookups)
{
    // The empty text for other sales also makes printInvoice leave out its note when it is passed
    // on.
    if (SaleRegister::saleNature(sale) != u"Animal"_s)
        return QString();
    QStringList shown;
    const QJsonArray ids = sale.value(kAnimalIds).toArray();
    for (const QJsonValue &id : ids) {
        const Record *animal = lookups.animal(id.toString());
        // An id the lookups no longer find is skipped, so the list can be shorter than the
        // quantity sold.
        if (!animal)
            continue;
        const QString race = valueText(*animal, u"race");
        // Without a breed the comma goes too, leaving just the sex between the brackets.
        shown.append(valueText(*animal, u"identifiant") + u" ("_s
                     + (race.isEmpty() ? lowerSex(*animal) : race + u", "_s + lowerSex(*animal)) + u')');
    }
    return shown.join(u", "_s);
}

QString saleDateText(const Record &sale)
{
    const QDateTime at = QDateTime::fromString(sale.text(kCreatedAt), Qt::ISODateWithMs);
    if (!at.isValid())
        return u"—"_s;
    // The day follows the computer's time zone: 23:30 UTC on 4 May reads 05/05 at UTC+1.
    return at.toLocalTime().toString(u"dd/MM/yyyy"_s);
}

QString saleAnimalLabel(const Record &animal)
{
    QString label = valueText(animal, u"identifiant");
    if (const QString nom = valueText(animal, u"nom"); !nom.isEmpty())
        label += u" · "_s + nom;
    // Species and sex are added without a test, unlike the name before them and the breed after
    // them.
    label += u" · "_s + valueText(animal, u"espece") + u' ' + lowerSex(animal);
    if (const QString race = valueText(animal, u"race"); !race.isEmpty())
        label += u" · "_s + race;
    return label;
}

QString saleArticleLabel(const Record &article)
{
    return valueText(article, u"code") + u" · "_s + valueText(article, u"produit") + u" · "_s
        + formatNumber(article, kQuantite) + u' ' + valueText(article, kUnite) + u" disponibles"_s;
}

QString taxLabel(const QString &name, const QString &rateText)
{
    return name + u" — "_s + rateText + u" %"_s;
}

QString salesFooter()
{
    return u"Une vente de produit déduit le stock une seule fois ; une vente d’animaux les sort du cheptel "
           u"(statut « Vendu »). Les animaux en délai d’attente sanitaire ne peuvent pas être vendus. Un "
           u"versement confirmé crée une recette protégée dans Finances ; un achat crée une dépense protégée."_s;
}

} // namespace veldra
