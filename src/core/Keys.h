/*
 * Declares the record store's keys as shared constants: inline gives the whole program one object
 * per key, and QStringLiteral builds its text at compile time. The literal is the identity of the
 * stored data, so a changed spelling names another key and leaves what was stored under the old
 * one behind. The constant names do not always follow the words of their text, so search by both.
 */
#pragma once

#include <QString>

// Keys of the record store. Every key begins with "veldra-elevage-".
namespace veldra::Keys {

// Has no -v1 ending, unlike the record keys below, so code must not rely on that suffix to
// recognise a key.
inline const QString structure = QStringLiteral("veldra-elevage-structure");
inline const QString eleveurs = QStringLiteral("veldra-elevage-eleveurs-v1");
inline const QString elevages = QStringLiteral("veldra-elevage-elevages-v1");
inline const QString paturages = QStringLiteral("veldra-elevage-paturages-v1");
inline const QString troupeaux = QStringLiteral("veldra-elevage-troupeaux-v1");
inline const QString animaux = QStringLiteral("veldra-elevage-animaux-v1");
inline const QString sante = QStringLiteral("veldra-elevage-sante-v1");
inline const QString reproduction = QStringLiteral("veldra-elevage-reproduction-v1");
inline const QString pesees = QStringLiteral("veldra-elevage-pesees-v1");
inline const QString rotations = QStringLiteral("veldra-elevage-rotations-v1");
inline const QString distributions = QStringLiteral("veldra-elevage-distributions-v1");
inline const QString production = QStringLiteral("veldra-elevage-production-v1");
// The text adds a stock part that the constant's name lacks, as does the next one.
inline const QString productionEntrees = QStringLiteral("veldra-elevage-production-entrees-stock-v1");
inline const QString productionJournal = QStringLiteral("veldra-elevage-production-journal-stock-v1");
inline const QString stocks = QStringLiteral("veldra-elevage-stocks-v1");
inline const QString mouvements = QStringLiteral("veldra-elevage-stock-mouvements-v1");
inline const QString finances = QStringLiteral("veldra-elevage-finances-v1");
inline const QString ventes = QStringLiteral("veldra-elevage-ventes-v1");
inline const QString clients = QStringLiteral("veldra-elevage-clients-v1");
inline const QString encaissements = QStringLiteral("veldra-elevage-encaissements-v1");
// Singular encaissement and the words in the other order here, against the plural in the key
// above.
inline const QString journalEncaissement = QStringLiteral("veldra-elevage-encaissement-journal-v1");
inline const QString fiscalite = QStringLiteral("veldra-elevage-fiscalite-v1");
inline const QString achats = QStringLiteral("veldra-elevage-achats-v1");
inline const QString equipements = QStringLiteral("veldra-elevage-equipements-v1");
inline const QString maintenances = QStringLiteral("veldra-elevage-equipements-maintenance-v1");
// The text says rh where the constant says personnel; presences below shares that part.
inline const QString personnel = QStringLiteral("veldra-elevage-rh-v1");
inline const QString presences = QStringLiteral("veldra-elevage-rh-presences-v1");
inline const QString formations = QStringLiteral("veldra-elevage-formations-v1");
inline const QString qualite = QStringLiteral("veldra-elevage-qualite-v1");
inline const QString logistique = QStringLiteral("veldra-elevage-logistique-v1");
inline const QString transformation = QStringLiteral("veldra-elevage-transformation-v1");
inline const QString meteoCache = QStringLiteral("veldra-elevage-meteo-cache-v1");
inline const QString meteoVille = QStringLiteral("veldra-elevage-meteo-ville-v1");
inline const QString utilisateurs = QStringLiteral("veldra-elevage-utilisateurs-v1");
inline const QString contoursSig = QStringLiteral("veldra-elevage-sig-contours-v1");

// Bookkeeping of the backups: never backed up, never restored, never removed by a restore.
inline const QString sauvegardeDerniere = QStringLiteral("veldra-elevage-sauvegarde-derniere");
// The key above is a prefix of this one, so the two must be told apart by comparing whole keys,
// not beginnings.
inline const QString sauvegardeDerniereAuto = QStringLiteral("veldra-elevage-sauvegarde-derniere-auto");
inline const QString sauvegardeAutoActive = QStringLiteral("veldra-elevage-sauvegarde-auto-active");

} // namespace veldra::Keys
