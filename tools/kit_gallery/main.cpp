// Renders the widget kit to PNG files (offscreen) and times a register of
// 100 000 rows. Usage: kit_gallery [output folder]
#include "GallerySamples.h"

#include "ui/Badge.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/HintLine.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Section.h"
#include "ui/ShellNotice.h"
#include "ui/SimpleTable.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>
#include <QVBoxLayout>

using namespace veldra;

namespace {

// Shared by save() and filled in once by main(), which must happen before the first screen is
// drawn. A default QDir means the working directory, so a screen function called earlier would
// leave its pictures there.
QDir g_out;

// Queued events are pumped by hand because main() doesn't enter app.exec(). Handling one event can
// queue another (a show or resize leads to a layout request, which leads to a paint), so a single
// pass could leave a widget half laid out.
void settle()
{
    // Five rounds is a fixed budget, not a test for an empty queue. A widget that needs a longer
    // chain of queued events, or an animation that runs on a timer, may still be unfinished when
    // the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// grab() paints the widget with its child widgets into a pixmap. Dialogs and notices therefore
// appear in a picture because they are created as children of the window passed here. A separate
// top-level window would be left out.
void save(QWidget *w, const QString &name)
{
    settle();
    const QString path = g_out.filePath(name);
    // QPixmap::save() picks the format from the file suffix, so names need to end in .png. It
    // doesn't create folders, which is why main() makes the output folder first.
    w->grab().save(path);
    QTextStream(stdout) << "wrote " << path << Qt::endl;
}

// Returns a hidden top-level window with an empty vertical layout. Callers fill it through
// layout(), show it and finally close() it.
QWidget *window(QSize size)
{
    auto *w = new QWidget;
    // Closing the window also requests its deletion, along with the pages and dialogs it owns.
    // After w->close() the pointer, and those taken from the window with findChild(), must not be
    // used again.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAutoFillBackground(true);
    w->resize(size);
    // A layout built with a widget as its parent installs itself on that widget, so the result
    // needs no variable and w->layout() is valid on the next line.
    new QVBoxLayout(w);
    // Zero margins let a register page reach the window edges. components() sets its own margins
    // because it places loose widgets straight into this layout.
    w->layout()->setContentsMargins(0, 0, 0, 0);
    return w;
}

// Builds the page without a parent; registerWindow() hands it to a window through the layout.
// collectionSize is separate from records so that a page with no rows can stand for an empty
// collection (0 of 0) or for filters that match nothing (0 of 10).
RegisterPage *animalsPage(const RecordList &records, qsizetype collectionSize)
{
    auto *page = new RegisterPage;
    page->setHeader(
        QStringLiteral("CHEPTEL · IDENTIFICATION"), QStringLiteral("Animaux"),
        QStringLiteral("Fiche individuelle de chaque animal : identifiant, race, sexe, naissance, "
                       "parents, troupeau, santé, reproduction et croissance."),
        QStringLiteral("+ Nouvel animal"));
    // The indicator values are fixed text and don't follow the records, so they read the same over
    // the 100 000 row register. They agree with one another for ten animals: 4 females and 3 males
    // make 7 present, 3 have left, and 1 death in 10 gives 10 %.
    page->addIndicator(QStringLiteral("Cheptel présent"), QStringLiteral("5 espèce(s)"))
        ->setValue(QStringLiteral("7"));
    page->addIndicator(QStringLiteral("Femelles"), QStringLiteral("présentes"))
        ->setValue(QStringLiteral("4"));
    page->addIndicator(QStringLiteral("Mâles"), QStringLiteral("présents"))->setValue(QStringLiteral("3"));
    page->addIndicator(QStringLiteral("Sorties"), QStringLiteral("dont 1 mort(s) · mortalité 10 %"))
        ->setValue(QStringLiteral("3"));
    FilterBar *bar = page->filterBar();
    bar->setSearchPlaceholder(QStringLiteral("Rechercher par identifiant, nom, race, troupeau…"));
    bar->setSearchLabel(QStringLiteral("Rechercher un animal"));
    // The first argument is the filter's key and the second its descriptive label; the list holds
    // the choices. This filter opens its list with the "Toutes" entry, while the next one starts
    // with "Présents" and puts "Tous" last.
    bar->addFilter(QStringLiteral("espece"), QStringLiteral("Filtrer par espèce"),
                   {QStringLiteral("Toutes"), QStringLiteral("Bovin"), QStringLiteral("Ovin"),
                    QStringLiteral("Caprin")});
    bar->addFilter(QStringLiteral("statut"), QStringLiteral("Filtrer par statut"),
                   {QStringLiteral("Présents"), QStringLiteral("Sortis"), QStringLiteral("Tous")});
    page->table()->setColumns(gallery::animalColumns());
    page->table()->setActions(gallery::animalActions());
    // Two wordings are given, one for a collection without records and one for a search without
    // results. The second has an empty last text where the first names a button, since creating an
    // animal is no answer to filters that are too narrow.
    page->setEmptyWordings({QStringLiteral("🏷️"), QStringLiteral("Aucun animal enregistré"),
                            QStringLiteral("Créez la fiche de votre premier animal."),
                            QStringLiteral("Nouvel animal")},
                           {QStringLiteral("🏷️"),
                            QStringLiteral("Aucun résultat"),
                            QStringLiteral("Modifiez les filtres."),
                            {}});
    page->setHint(
        QStringLiteral("Une vente se déclare dans Ventes & achats ; une mise bas enregistrée dans "
                       "Reproduction crée automatiquement les fiches des petits avec leurs parents."));
    // Records go in last, once columns, actions and empty wordings are in place, so the page has
    // what it needs to present either rows or an empty state.
    page->setRecords(records, collectionSize);
    return page;
}

// addWidget() makes the window the parent of the page. That gives the page its owner and lets
// callers get it back with findChild() instead of a second return value.
QWidget *registerWindow(QSize size, const RecordList &records, qsizetype collectionSize)
{
    QWidget *w = window(size);
    w->layout()->addWidget(animalsPage(records, collectionSize));
    w->show();
    return w;
}

// Windows are reused where two pictures differ by state and rebuilt where they differ by size, so
// the order of calls within a window decides what its later pictures contain.
void registerScreens()
{
    const RecordList animals = gallery::sampleAnimals();
    QWidget *w = registerWindow({1440, 900}, animals, animals.size());
    auto *page = w->findChild<RegisterPage *>();
    // The selection is made by record id, not by row number, so it depends on sampleAnimals()
    // containing "animal-2".
    page->table()->selectId(QStringLiteral("animal-2"));
    save(w, QStringLiteral("register_1440x900.png"));
    // The message and the notice are added after the first picture, to the same window. The second
    // picture thus shows them over the page prepared above.
    page->message()->showMessage(QStringLiteral("Animal ANI-0013 enregistré."));
    auto *notice = new ShellNotice(w);
    notice->showNotice(QStringLiteral("Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"));
    save(w, QStringLiteral("register_messages_1440x900.png"));
    w->close();

    w = registerWindow({1000, 700}, animals, animals.size());
    save(w, QStringLiteral("register_1000x700.png"));
    w->close();

    // No records in a collection of size 0: the case of a farm that has not registered an animal
    // yet.
    w = registerWindow({1200, 800}, {}, 0);
    save(w, QStringLiteral("register_empty_collection.png"));
    // Still no rows, but now out of a collection of 10, which is the case where the filters hide
    // everything. Reusing the window also exercises the change from one empty state to the other.
    w->findChild<RegisterPage *>()->setRecords({}, 10);
    w->findChild<RegisterPage *>()->message()->showMessage(
        QStringLiteral("Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."),
        Tone::Danger);
    save(w, QStringLiteral("register_no_match.png"));
    w->close();
}

// Describes a form of eleven fields as data. The first argument of a field is the key that
// setValue() uses later, as dialogs() does with "region" and "superficie", so renaming a key here
// means changing it there too. FieldChoice pairs a visible label with a stored value such as "e1";
// the placeholder has a null string in place of an id. Plain string lists serve where no separate
// id is needed.
QList<FieldSpec> farmFields()
{
    return {
        FieldSpec::text(QStringLiteral("nom"), QStringLiteral("Nom de l’élevage"))
            .withHint(QStringLiteral("Ex. Campement de Dakoro"))
            .asRequired(),
        FieldSpec::choice(
            QStringLiteral("eleveurId"), QStringLiteral("Éleveur responsable"),
            QList<FieldChoice>{{QStringLiteral("Sélectionner un éleveur"), QString()},
                               {QStringLiteral("ELV-0001 · Awa Diallo"), QStringLiteral("e1")},
                               {QStringLiteral("ELV-0002 · Moussa Issoufou"), QStringLiteral("e2")}})
            .asRequired(),
        FieldSpec::choice(QStringLiteral("type"), QStringLiteral("Type"),
                          QStringList{QStringLiteral("Individuel"), QStringLiteral("Familial"),
                                      QStringLiteral("Coopératif")}),
        FieldSpec::choice(QStringLiteral("systeme"), QStringLiteral("Système d’élevage"),
                          QStringList{QStringLiteral("Sédentaire"), QStringLiteral("Transhumant")}),
        FieldSpec::decimal(QStringLiteral("superficie"), QStringLiteral("Surface pastorale (ha)"))
            .withMinimum(0)
            .withStep(0.01),
        FieldSpec::choice(QStringLiteral("orientation"), QStringLiteral("Orientation principale"),
                          QStringList{QStringLiteral("Lait"), QStringLiteral("Mixte lait-viande")}),
        FieldSpec::text(QStringLiteral("region"), QStringLiteral("Région")),
        FieldSpec::text(QStringLiteral("departement"), QStringLiteral("Département")),
        FieldSpec::text(QStringLiteral("commune"), QStringLiteral("Commune")),
        FieldSpec::text(QStringLiteral("village"), QStringLiteral("Village / campement")),
        FieldSpec::choice(QStringLiteral("statut"), QStringLiteral("Statut"),
                          QStringList{QStringLiteral("Actif"), QStringLiteral("Inactif")})
            .asFullWidth(),
    };
}

// A longer form of fifteen fields, covering kinds that farmFields() leaves out: suggestions,
// dates, a check box and multi-line text. The latest birth date is worked out at the time of the
// call and passed as ISO text (yyyy-MM-dd), the same form dialogs() uses to fill "dateEntree".
QList<FieldSpec> animalFields()
{
    return {
        FieldSpec::text(QStringLiteral("identifiant"), QStringLiteral("Identifiant (boucle, marque, puce)"))
            .withHint(QStringLiteral("Ex. NE-0452-1187"))
            .asRequired(),
        FieldSpec::text(QStringLiteral("nom"), QStringLiteral("Nom ou surnom"))
            .withHint(QStringLiteral("Facultatif")),
        FieldSpec::choice(
            QStringLiteral("espece"), QStringLiteral("Espèce"),
            QStringList{QStringLiteral("Bovin"), QStringLiteral("Ovin"), QStringLiteral("Caprin")}),
        FieldSpec::suggest(QStringLiteral("race"), QStringLiteral("Race"),
                           {QStringLiteral("Azawak"), QStringLiteral("Goudali"), QStringLiteral("Bororo")})
            .withHint(QStringLiteral("Choisir ou saisir")),
        FieldSpec::choice(QStringLiteral("sexe"), QStringLiteral("Sexe"),
                          QStringList{QStringLiteral("Femelle"), QStringLiteral("Mâle")}),
        FieldSpec::date(QStringLiteral("dateNaissance"), QStringLiteral("Date de naissance"))
            .withMaximumDate(QDate::currentDate().toString(Qt::ISODate)),
        FieldSpec::check(QStringLiteral("naissanceEstimee"),
                         QStringLiteral("Date de naissance estimée (dentition, déclaration)")),
        FieldSpec::choice(QStringLiteral("origine"), QStringLiteral("Origine"),
                          QStringList{QStringLiteral("Né sur place"), QStringLiteral("Acheté")}),
        FieldSpec::choice(
            QStringLiteral("mereId"), QStringLiteral("Mère"),
            QList<FieldChoice>{{QStringLiteral("Inconnue / extérieure"), QString()},
                               {QStringLiteral("NE-0452-0931 · Hadiza"), QStringLiteral("a7")}}),
        FieldSpec::choice(QStringLiteral("pereId"), QStringLiteral("Père"),
                          QList<FieldChoice>{{QStringLiteral("Inconnu / extérieur"), QString()}}),
        FieldSpec::choice(
            QStringLiteral("elevageId"), QStringLiteral("Élevage"),
            QList<FieldChoice>{{QStringLiteral("Sélectionner un élevage"), QString()},
                               {QStringLiteral("ELG-0001 · Campement de Dakoro"), QStringLiteral("f1")}}),
        FieldSpec::choice(QStringLiteral("troupeauId"), QStringLiteral("Troupeau / lot"),
                          QList<FieldChoice>{{QStringLiteral("Sans troupeau"), QString()}}),
        FieldSpec::date(QStringLiteral("dateEntree"), QStringLiteral("Date d’entrée dans l’élevage")),
        FieldSpec::text(QStringLiteral("signes"), QStringLiteral("Robe / signes particuliers"))
            .withHint(QStringLiteral("Ex. robe blanche, cornes en lyre")),
        FieldSpec::multiLine(QStringLiteral("observations"), QStringLiteral("Observations")).asFullWidth(),
    };
}

// Each dialog is a child of the register window, so it is drawn over the page and goes away with
// it. The function relies on open() returning while the dialog is still up; a call that blocked
// would hold back the save() that follows.
void dialogs()
{
    const RecordList animals = gallery::sampleAnimals();
    QWidget *w = registerWindow({1440, 900}, animals, animals.size());
    auto *form = new FormDialog(w, farmFields());
    form->setHeading(QStringLiteral("MODULE ÉLEVAGES"));
    form->setTitle(QStringLiteral("Nouvel élevage"));
    form->setSubmitText(QStringLiteral("Créer l’élevage"));
    form->setValue(QStringLiteral("region"), QStringLiteral("Maradi"));
    form->open();
    save(w, QStringLiteral("form_1440x900.png"));
    // Gives the form something to object to. With a step of 0.01, 12.345 falls between 12.34 and
    // 12.35, and the required fields "nom" and "eleveurId" have been given no value. The dialog
    // has to remain open after submit() for the next picture.
    form->setValue(QStringLiteral("superficie"), QStringLiteral("12.345"));
    form->submit();
    // The warning and the disabled button come after submit(), so the second picture combines the
    // outcome of the submission with the state of a form that can't be sent yet.
    form->setWarning(QStringLiteral("Créez au moins un éleveur avant d’enregistrer un élevage."));
    form->setSubmitEnabled(false);
    save(w, QStringLiteral("form_errors_1440x900.png"));
    // Closed before the confirmation opens, otherwise both dialogs would lie over the page in the
    // next picture.
    form->close();

    auto *confirm
        = new ConfirmDialog(w, QStringLiteral("Supprimer cet éleveur ?"),
                            QStringLiteral("La fiche de Awa Diallo sera supprimée de cet ordinateur."));
    confirm->open();
    save(w, QStringLiteral("confirm_1440x900.png"));
    confirm->close();
    w->close();

    // The longer form is shown in the smaller window on purpose of size: fifteen fields in 700
    // pixels of height show how the dialog copes when room is short.
    w = registerWindow({1000, 700}, animals, animals.size());
    auto *animal = new FormDialog(w, animalFields());
    animal->setHeading(QStringLiteral("MODULE ANIMAUX"));
    animal->setTitle(QStringLiteral("Nouvel animal"));
    animal->setSubmitText(QStringLiteral("Créer la fiche"));
    // Today's date ends up in the picture, so this file differs from one day to the next even when
    // the widgets have not changed.
    animal->setValue(QStringLiteral("dateEntree"), QDate::currentDate().toString(Qt::ISODate));
    animal->setWarning(QStringLiteral("Créez d’abord un élevage dans le module Élevages."));
    animal->open();
    save(w, QStringLiteral("form_animal_1000x700.png"));
    animal->close();
    w->close();
}

// Assembles a read-only record sheet from an OverlayDialog, adding blocks to its body from top to
// bottom: warning, tiles, health, reproduction. The texts are fixed and fit a single day: 4 years
// 2 months after 03/02/2021 is 03/04/2025, just after the treatment of 02/04/2025 and before the
// waiting period ends on 12/05/2025.
void animalFile()
{
    const RecordList animals = gallery::sampleAnimals();
    QWidget *w = registerWindow({1440, 900}, animals, animals.size());
    auto *d = new OverlayDialog(w);
    d->setPanelWidth(OverlayDialog::WideWidth);
    d->setHeading(QStringLiteral("FICHE ANIMAL · ANI-0012"));
    d->setTitle(QStringLiteral("🐄 NE-0452-1187 · Baaba"));
    auto *warn = Theme::label(
        QStringLiteral("⚠️ Délai d’attente sanitaire en cours jusqu’au 12/05/2025 : lait et "
                       "viande non commercialisables."),
        Theme::Text::Body);
    // setStyleSheet() replaces a sheet set earlier on this same label, so the colours, border and
    // padding are given together. The QLabel selector limits the rule to labels.
    warn->setStyleSheet(
        QStringLiteral("QLabel { background: #fdf3e3; color: #8a4b00; border: 1px solid #f2d3a6;"
                       " border-radius: 8px; padding: 10px 12px; }"));
    d->bodyLayout()->addWidget(warn);
    auto *tiles = new QGridLayout;
    tiles->setSpacing(12);
    auto *t1 = new Tile(QStringLiteral("Espèce / race"), QStringLiteral("Bovin"));
    t1->setDetail(QStringLiteral("Azawak"));
    auto *t2 = new Tile(QStringLiteral("Sexe / âge"), QStringLiteral("Femelle"));
    t2->setDetail(QStringLiteral("4 ans 2 mois (estimé) · né le 03/02/2021"));
    auto *t3 = new Tile(QStringLiteral("Dernier poids"), QStringLiteral("312,5 kg"));
    t3->setDetail(QStringLiteral("GMQ récent : 640 g/j"));
    auto *t4 = new Tile(QStringLiteral("Statut"), QStringLiteral("Présent"));
    t4->setDetail(QStringLiteral("Vaches laitières de saison sèche"));
    // One row of four columns. Adding the grid to the dialog's body below gives the tiles their
    // parent, so they need no explicit owner.
    tiles->addWidget(t1, 0, 0);
    tiles->addWidget(t2, 0, 1);
    tiles->addWidget(t3, 0, 2);
    tiles->addWidget(t4, 0, 3);
    d->bodyLayout()->addLayout(tiles);
    // The count in the title is typed by hand and must be kept equal to the number of rows given
    // to the table, here 2.
    auto *health = new Section(QStringLiteral("Santé (2)"));
    auto *table = new SimpleTable({QStringLiteral("Date"), QStringLiteral("Type"),
                                   QStringLiteral("Motif / produit"), QStringLiteral("Vétérinaire"),
                                   QStringLiteral("Rappel"), QStringLiteral("Portée")});
    // A row has six cells in the order of the six headers. A missing value is written as a dash,
    // which keeps the later cells under their own headers.
    table->setRows(
        {{QStringLiteral("02/04/2025"), QStringLiteral("Traitement"),
          QStringLiteral("Trypanosomose · Trypamidium"), QStringLiteral("Dr Issa Maïga"), QStringLiteral("—"),
          QStringLiteral("Individuel")},
         {QStringLiteral("15/01/2025"), QStringLiteral("Vaccination"), QStringLiteral("Péripneumonie · PPCB"),
          QStringLiteral("—"), QStringLiteral("15/01/2026"), QStringLiteral("Troupeau")}});
    health->bodyLayout()->addWidget(table);
    d->bodyLayout()->addWidget(health);
    auto *repro = new Section(QStringLiteral("Reproduction (0)"));
    auto *empty = new SimpleTable({QStringLiteral("Saillie"), QStringLiteral("Partenaire"),
                                   QStringLiteral("Diagnostic"), QStringLiteral("Mise bas prévue"),
                                   QStringLiteral("Issue"), QStringLiteral("Petits")});
    // This table receives no rows, so the picture shows its empty text under a title that counts
    // 0.
    empty->setEmptyText(QStringLiteral("Aucun événement de reproduction."));
    repro->bodyLayout()->addWidget(empty);
    d->bodyLayout()->addWidget(repro);
    d->addButton(QStringLiteral("Modifier la fiche"), Theme::Button::Secondary);
    d->addButton(QStringLiteral("Fermer"), Theme::Button::Primary, true);
    d->open();
    save(w, QStringLiteral("animal_file_1440x900.png"));
    // The window shrinks while the dialog is open, so the second picture shows how an overlay
    // already on screen follows its parent. save() pumps the events that carry the new size.
    w->resize(1000, 700);
    save(w, QStringLiteral("animal_file_1000x700.png"));
    w->close();
}

// Stacks the individual widgets in one tall window. Unlike the register windows, this one is shown
// after its content is complete, so the first layout already takes in the whole set.
void components()
{
    QWidget *w = window({960, 980});
    // The cast is valid because window() installs a QVBoxLayout. It is needed for addLayout() and
    // addStretch(), which QLayout doesn't offer; if window() changes its layout type, this line
    // must change with it.
    auto *layout = static_cast<QVBoxLayout *>(w->layout());
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(Theme::button(QStringLiteral("+ Nouvel animal"), Theme::Button::Primary));
    buttons->addWidget(Theme::button(QStringLiteral("Modifier ma structure"), Theme::Button::Secondary));
    buttons->addWidget(Theme::button(QStringLiteral("Ouvrir Éleveurs"), Theme::Button::Ghost));
    buttons->addWidget(Theme::button(QStringLiteral("Supprimer définitivement"), Theme::Button::Danger));
    buttons->addWidget(Theme::button(QStringLiteral("Affecter"), Theme::Button::Small));
    QPushButton *disabled = Theme::button(QStringLiteral("Créer l’élevage"), Theme::Button::Primary);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    // The stretch takes the spare width, which keeps the buttons at their natural size on the
    // left. The badge row ends the same way.
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addWidget(new Badge(QStringLiteral("Actif"), Tone::Success));
    badges->addWidget(new Badge(QStringLiteral("Inactif"), Tone::Neutral));
    badges->addWidget(new Badge(QStringLiteral("Attention"), Tone::Warning));
    badges->addWidget(new Badge(QStringLiteral("Urgent"), Tone::Danger));
    badges->addWidget(new Badge(QStringLiteral("Information"), Tone::Info));
    badges->addStretch(1);
    layout->addLayout(badges);

    auto *message = new ScreenMessage;
    // No tone is passed, so this one shows the default look; the message below asks for
    // Tone::Danger.
    message->showMessage(QStringLiteral("Troupeau enregistré."));
    layout->addWidget(message);
    auto *error = new ScreenMessage;
    error->showMessage(
        QStringLiteral("Dissolution refusée : 2 animal(aux) présent(s). Réaffectez-les d’abord."),
        Tone::Danger);
    layout->addWidget(error);

    auto *row = new IndicatorRow;
    // addCard() returns the new card, so its value can be set in the same statement. The amounts
    // are typed, not calculated, and have to stay consistent: 1 250 000 − 845 500 = 404 500.
    row->addCard(QStringLiteral("Recettes"), QStringLiteral("entrées enregistrées"))
        ->setValue(QStringLiteral("1 250 000 FCFA"));
    row->addCard(QStringLiteral("Dépenses"), QStringLiteral("sorties enregistrées"))
        ->setValue(QStringLiteral("845 500 FCFA"));
    row->addCard(QStringLiteral("Solde"), QStringLiteral("recettes − dépenses"))
        ->setValue(QStringLiteral("404 500 FCFA"));
    row->addCard(QStringLiteral("Opérations"), QStringLiteral("3 protégée(s)"))
        ->setValue(QStringLiteral("27"));
    layout->addWidget(row);

    auto *card
        = new Card(QStringLiteral("01 · ORGANISATION"), QStringLiteral("🏢 Informations de la structure"));
    card->addHeaderButton(QStringLiteral("Modifier ma structure"));
    auto *tiles = new QGridLayout;
    tiles->setSpacing(12);
    // Five tiles in three columns: the first row is full and the second leaves its last cell
    // empty, which shows how an incomplete grid lines up.
    tiles->addWidget(
        new Tile(QStringLiteral("Nom de la structure"), QStringLiteral("Coopérative d'éleveurs pilote")), 0,
        0);
    tiles->addWidget(new Tile(QStringLiteral("Type de structure"), QStringLiteral("Coopérative")), 0, 1);
    tiles->addWidget(new Tile(QStringLiteral("Région"), QStringLiteral("Non renseigné")), 0, 2);
    tiles->addWidget(new Tile(QStringLiteral("Commune"), QStringLiteral("Dakoro")), 1, 0);
    tiles->addWidget(new Tile(QStringLiteral("Responsable principal"), QStringLiteral("Aïssata Moussa")), 1,
                     1);
    card->bodyLayout()->addLayout(tiles);
    layout->addWidget(card);

    auto *empty = new EmptyState;
    empty->setContent(QStringLiteral("🏡"), QStringLiteral("Aucun élevage enregistré"),
                      QStringLiteral("Créez d’abord un éleveur, puis son élevage."),
                      QStringLiteral("Ouvrir Éleveurs"));
    empty->setMinimumHeight(260);
    layout->addWidget(empty);
    layout->addWidget(
        new HintLine(QStringLiteral("🔒 Les écritures créées automatiquement (encaissements, soins "
                                    "vétérinaires, achats) sont protégées : elles "
                                    "se corrigent dans leur module d’origine ou par une écriture inverse.")));
    // Takes whatever height of the 980 pixels is left over, so the widgets above are not pulled
    // apart to fill the window.
    layout->addStretch(1);
    w->show();
    save(w, QStringLiteral("components.png"));
    w->close();
}

// Times five steps in turn. restart() returns the milliseconds since the previous call and starts
// again from zero, so a figure covers just the work between two calls. Code added between them is
// counted in the step that follows.
void timeManyRows()
{
    QElapsedTimer timer;
    timer.start();
    const RecordList many = gallery::manyAnimals(100000);
    const qint64 built = timer.restart();
    QWidget *w = registerWindow({1440, 900}, many, many.size());
    // Without this the painting would still be waiting in the event queue and would be charged to
    // the scrolling step instead.
    settle();
    const qint64 opened = timer.restart();
    auto *table = w->findChild<RecordTable *>();
    // The maximum is known only once the table has been laid out with its rows, so this has to
    // come after settle().
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    // repaint() paints at once, whereas update() would merely queue the work and leave it out of
    // the figure. It goes to the viewport because that is where a scroll area draws its content.
    table->viewport()->repaint();
    const qint64 scrolled = timer.restart();
    // Goes straight to the table and not through the page, so the page's own handling stays out of
    // this figure. The time does include the copy made by mid().
    table->setRecords(many.mid(0, 50000));
    table->viewport()->repaint();
    const qint64 replaced = timer.restart();
    // Rows and generated ids both count from 0, so "bulk-49999" must be the last of the 50 000
    // rows, at row 49999. The check also fails if the table has put the records in another order.
    const bool found = table->recordModel()->rowOfId(QStringLiteral("bulk-49999")) == 49999;
    const qint64 lookedUp = timer.restart();
    // Taken after the last restart(), so grabbing and writing the picture is not counted in the
    // figures.
    save(w, QStringLiteral("register_100000_rows_scrolled.png"));
    QTextStream(stdout) << "100 000 rows: records built " << built << " ms, page opened and painted "
                        << opened << " ms, scrolled to the end " << scrolled << " ms, 50 000 rows set "
                        << replaced << " ms, id lookup " << (found ? "ok" : "FAILED") << " " << lookedUp
                        << " ms" << Qt::endl;
    w->close();
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, whose constructor loads the platform plugin. A value already
    // set by the caller is kept, for example to watch the windows on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Applied before the first widget exists, so that widgets are created under the theme.
    Theme::apply(app);
    // A relative folder is taken from the working directory. The argument is decoded with the
    // system's local encoding, so a path with accents is read correctly.
    g_out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kit_gallery"));
    // Creates the folder itself with its missing parents, and succeeds if it is already there.
    g_out.mkpath(QStringLiteral("."));
    // The screen functions build their own windows and can run in another order. Having the timing
    // last means the other pictures are written before the heavy register is built.
    components();
    registerScreens();
    dialogs();
    animalFile();
    timeManyRows();
    // Reaching the end gives 0 whatever the id lookup reported; that result appears in the printed
    // line.
    return 0;
}
