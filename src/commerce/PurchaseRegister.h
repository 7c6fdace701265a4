#pragma once

#include "core/Outcome.h"
#include "core/Record.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace veldra {

class Clock;
class ShellState;

// A purchase as typed in the purchase dialog. Only the fields of the chosen
// nature are read: the article, quantity and new article for feed and
// veterinary products, the animals' fields for animals.
struct PurchaseFields
{
    QString date; // YYYY-MM-DD
    QString fournisseur;
    QString nature = QStringLiteral("Aliments");
    QString libelle;
    QJsonValue montant = 0; // a number, or a text read as typed
    QString modePaiement = QStringLiteral("Espèces");
    QString observations;
    // Feed and veterinary products: the article chosen ("" for a new one).
    QString stockId;
    QJsonValue quantite = 0;
    QString nouvelArticle;
    QString uniteNouvelArticle = QStringLiteral("sacs");
    // Animals.
    QJsonValue nombre = 1;
    QString espece = QStringLiteral("Ovin");
    QString race;
    QString sexe = QStringLiteral("Mâle");
    QString naissance; // estimated birth date, or ""
    QString prefixe;
    QString elevageId;
    QString troupeauId;
};

// Rules of the purchases (collection "achats") on the shell's lists. A
// purchase is paid at once: it posts a protected expense in the finances
// and, by its nature, an entry into a stock article (created when needed)
// or the records of the animals bought. Articles, movements, animals,
// finances and the purchase are written in one group, all or none.
// Quantities and balances are exact decimals; amounts are whole FCFA.
class PurchaseRegister
{
public:
    static QString codePrefix() { return QStringLiteral("ACH"); }
    // "Animaux", "Aliments", "Produits vétérinaires", "Matériel", "Autre".
    static const QStringList &natures();
    // "Espèces", "Mobile Money", "Virement", "Autre".
    static const QStringList &paymentModes();
    // Units offered for a new article: "sacs", "kg", "tonnes", "bottes",
    // "litres", "doses", "unités".
    static const QStringList &newArticleUnits();
    static constexpr int MaxHeads = 200;

    static bool isStockNature(const QString &nature);
    static bool isAnimalNature(const QString &nature);
    // The stock category a nature brings into: "Vétérinaire" for veterinary
    // products, "Aliment" for every other nature.
    static QString stockCategory(const QString &nature);
    // The finance category of the expense, by nature ("Autre" for any other).
    static QString financeCategory(const QString &nature);

    // The dialog's starting values: today (UTC), nature "Aliments", the
    // first feed article, unit "sacs", one "Ovin" "Mâle", prefix "ACH-" and
    // the year, the first farm.
    static PurchaseFields newForm(const ShellState &shell);
    // The first article of the nature's category in the list, or "".
    static QString firstArticle(const RecordList &articles, const QString &nature);

    // "Identifiants créés : ACH-2026-1 à ACH-2026-3, modifiables ensuite
    // dans Animaux (boucles définitives)."
    static QString identifierHint(const QString &prefix, const QJsonValue &number);
    // "L’achat est considéré comme payé : …" for the nature.
    static QString warning(const QString &nature);

    // Checks the purchase in order, then writes its records together.
    static Outcome recordPurchase(ShellState &shell, const PurchaseFields &form);
};

} // namespace veldra
