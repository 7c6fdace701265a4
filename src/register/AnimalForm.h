#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// The fields of the animal form, as the user edits them (not yet trimmed).
struct AnimalForm
{
    QString identifiant;
    QString nom;
    QString espece = QStringLiteral("Bovin");
    QString race;
    QString sexe = QStringLiteral("Femelle");
    QString dateNaissance;
    bool naissanceEstimee = false;
    QString mereId;
    QString pereId;
    QString troupeauId;
    QString elevageId;
    QString origine = QStringLiteral("Né sur place");
    QString dateEntree;
    QString signes;
    QString observations;

    // A new animal: the defaults, the first farm of the shell's list, entered today.
    static AnimalForm blank(const RecordList &farms, const QString &today);
    // An existing animal: every field it stores (id, code and timestamps stay out).
    static AnimalForm fromRecord(const Record &animal);

    // A breed, parents and herd belong to one species, so a new species empties them.
    void setSpecies(const QString &species);

    // The fields as stored, with identifiant, nom and race trimmed.
    Record storedFields() const;
};

// The herds the form offers: the active herds of the species, in stored order.
RecordList herdCandidates(const RecordList &herds, const QString &species);

// Choices of the fixed lists of the form.
const QStringList &animalSexes();
const QStringList &animalOrigins();

} // namespace veldra
