/*
 * Builds the fixed table of menu modules once and answers lookups from it. The list of ids, the
 * search by id and the fallback for unknown ids all go through entries(), so a module added to
 * that table is known to them without further change. The table is constant after its
 * construction, which lets callers keep references and pointers into it.
 */
#include "core/ModuleCatalogue.h"

namespace veldra {

namespace {

// The texts are converted as UTF-8 because the labels and icons hold accents and emoji. The route
// is derived from the id, so changing an id also changes its route.
ModuleEntry entry(const char *id, const char *label, const char *description, const char *icon)
{
    const QString moduleId = QString::fromUtf8(id);
    // The dashboard sits at the root "/"; another id becomes its own path, as "ventes-achats"
    // gives "/ventes-achats".
    const QString route
        = moduleId == QLatin1String("dashboard") ? QStringLiteral("/") : QLatin1Char('/') + moduleId;
    return {moduleId, QString::fromUtf8(label), QString::fromUtf8(description), route,
            QString::fromUtf8(icon)};
}

} // namespace

const QList<ModuleEntry> &ModuleCatalogue::entries()
{
    // A function-local static is built on the first call, and C++ makes that step thread-safe. The
    // order of the rows is the order that ids() returns.
    static const QList<ModuleEntry> catalogue = {
        entry("dashboard", "Tableau de bord", "Vue générale du cheptel", "⌂"),
        entry("alertes", "Alertes", "Échéances et points de vigilance", "🔔"),
        entry("eleveurs", "Éleveurs", "Registre des éleveurs", "🧑🏾"),
        entry("elevages", "Élevages", "Fermes, campements et unités", "🏡"),
        entry("paturages", "Pâturages & enclos", "Pâturages, enclos et points d'eau", "🌿"),
        entry("carte", "Carte SIG", "Localisation cartographique", "🗺️"),
        entry("troupeaux", "Troupeaux & lots", "Troupeaux, lots et effectifs", "🐄"),
        entry("animaux", "Animaux", "Fiches individuelles et généalogie", "🏷️"),
        entry("sante", "Santé", "Vaccins, traitements, vétérinaire", "💉"),
        entry("reproduction", "Reproduction", "Saillies, gestations, mises bas", "🐣"),
        entry("pesees", "Pesées & croissance", "Poids, GMQ et état corporel", "⚖️"),
        entry("production", "Production", "Lait, viande, laine, œufs", "🥛"),
        entry("alimentation", "Alimentation", "Fourrage, aliments et rations", "🥣"),
        entry("rotation", "Rotation des pâturages", "Occupation et repos des pâturages", "🔄"),
        entry("stocks", "Stocks", "Stocks et magasins", "📦"),
        entry("ventes-achats", "Ventes & achats", "Ventes, achats et facturation", "🛒"),
        entry("finances", "Finances", "Trésorerie et dépenses", "💰"),
        entry("rapports", "Rapports", "Rapports et exports PDF", "📄"),
        entry("equipements", "Équipements", "Matériel d'élevage et maintenance", "🛠️"),
        entry("ressources-humaines", "Ressources humaines", "Bergers, employés et présences", "👥"),
        entry("logistique", "Logistique", "Transport d'animaux et livraisons", "🚚"),
        entry("formations", "Formations", "Formations en élevage", "🎓"),
        entry("qualite-tracabilite", "Qualité", "Qualité et traçabilité", "✓"),
        entry("meteo-alertes", "Météo", "Météo pastorale et alertes", "☀️"),
        entry("transformation", "Transformation", "Laiterie, boucherie, cuirs", "🏭"),
        entry("decision", "Business Intelligence", "Analyse décisionnelle", "📊"),
        entry("conseiller-intelligent", "Conseiller Intelligent", "Conseils calculés à partir des données",
              "✨"),
        entry("previsions", "Prévisions", "Scénarios et simulations", "📈"),
        entry("national", "Tableau national", "Pilotage consolidé", "🇳🇪"),
        entry("utilisateurs", "Utilisateurs", "Utilisateurs et permissions", "🔐"),
        entry("parametres", "Paramètres", "Configuration de la plateforme", "⚙️"),
    };
    return catalogue;
}

QStringList ModuleCatalogue::ids()
{
    QStringList result;
    for (const ModuleEntry &e : entries())
        result.append(e.id);
    return result;
}

const ModuleEntry *ModuleCatalogue::find(const QString &id)
{
    // A plain scan with an exact, case-sensitive comparison: "Stocks" does not find "stocks". The
    // pointer returned refers to the static table, so the caller must not delete it.
    for (const ModuleEntry &e : entries()) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

QString ModuleCatalogue::resolve(const QString &id)
{
    // The fallback is not looked up itself, so the id given by defaultModule() must stay in the
    // table.
    return find(id) ? id : defaultModule();
}

} // namespace veldra
