#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class AnimalRegisterData;

// One animal's file as the dialog shows it: identification, genealogy,
// growth, health and reproduction history, every text ready to display.
struct AnimalFile
{
    struct Card
    {
        QString label;
        QString value;
        QString caption;
    };
    struct Line
    {
        QString label; // "Identifiant : "
        QString value;
        bool strong = false;
    };
    // An animal of the register the file can open.
    struct Link
    {
        QString animalId;
        QString label;
    };

    QString animalId;
    QString heading; // "FICHE ANIMAL · {code}"
    QString badge;
    QString title; // animalLabel
    QString withdrawalWarning; // "" when no withdrawal period runs
    QList<Card> cards;
    QList<Line> identification;

    std::optional<Link> mother;
    std::optional<Link> father;
    QString grandparents; // labels joined by ", ", or "—"
    QList<Link> descendants; // stored order

    RecordList weighings; // latest date first
    QString growthHeading; // "Croissance ({n} pesée(s))"

    QString healthHeading; // "Santé ({n})"
    QStringList healthColumns;
    QList<QStringList> healthRows; // latest date first
    QString reproductionHeading; // "Reproduction ({n})"
    QStringList reproductionColumns;
    QList<QStringList> reproductionRows; // latest mating first
    QString productionLine; // "" when the animal has no production record

    static QString noHealthText();
    static QString noReproductionText();
    static QString unknownMotherText();
    static QString unknownFatherText();
    static QString noDescendantText();

    // The file of the animal as currently held; nullopt when it is not in the register.
    static std::optional<AnimalFile> build(const AnimalRegisterData &data, const QString &animalId,
                                           const QString &today);
};

} // namespace veldra
