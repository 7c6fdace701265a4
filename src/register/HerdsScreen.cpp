#include "register/HerdsScreen.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/HerdAssignment.h"
#include "register/HerdAssignmentDialog.h"
#include "register/HerdCompositionDialog.h"
#include "register/HerdDialog.h"
#include "register/HerdDisplay.h"
#include "register/HerdFilter.h"
#include "register/HerdIndicators.h"
#include "register/HerdOperations.h"
#include "register/HerdStatus.h"
#include "register/HerderSuggestions.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString actionComposition = u"composition"_s;
const QString actionAssign = u"assign"_s;
const QString actionEdit = u"edit"_s;
const QString actionDelete = u"delete"_s;

QString text(const Record &record, QLatin1String key)
{
    return valueText(record, key);
}

QHash<QString, QString> namesById(const RecordList &records)
{
    QHash<QString, QString> names;
    names.reserve(records.size());
    for (const Record &record : records)
        names.insert(text(record, "id"_L1), text(record, "nom"_L1));
    return names;
}

bool isActive(const Record &herd)
{
    return herd.text("statut"_L1) == HerdStatus::active;
}

} // namespace

HerdsScreen::HerdsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_page(new RegisterPage)
{
    setObjectName(u"troupeauxScreen"_s);
    setAccessibleName(u"Troupeaux & lots"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->setHeader(
        u"CHEPTEL"_s, u"Troupeaux & lots"_s,
        u"Constituez vos troupeaux et lots (engraissement, laitières, renouvellement…) et suivez "
        u"leurs effectifs en temps réel."_s,
        u"+ Nouveau troupeau"_s);
    m_page->addIndicator(u"Troupeaux & lots"_s)->setObjectName(u"herdCountCard"_s);
    m_page->addIndicator(u"Effectif"_s, u"animaux présents affectés"_s)->setObjectName(u"headcountCard"_s);
    m_page->addIndicator(u"Charge"_s, u"unités bétail tropical"_s)->setObjectName(u"loadCard"_s);
    m_page->addIndicator(u"Non affectés"_s, u"animaux sans troupeau"_s)->setObjectName(u"unassignedCard"_s);

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(u"Rechercher par code, nom, espèce, objectif, berger..."_s);
    bar->setSearchLabel(u"Rechercher un troupeau"_s);
    bar->addFilter(u"statut"_s, u"Filtrer par statut"_s, HerdFilter::statusChoices());

    RecordTable *table = m_page->table();
    table->setObjectName(u"herdTable"_s);
    table->setAccessibleName(u"Troupeaux et lots"_s);
    table->setColumns({
        {u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code"_L1)); }, 100},
        {u"Troupeau / lot"_s,
         [](const Record &r) {
             return CellContent::lines(text(r, "nom"_L1), HerdDisplay::typeAndSpecies(r), true)
                 .withLeading(HerdDisplay::speciesBadge(text(r, "espece"_L1)));
         },
         250, true},
        {u"Élevage"_s,
         [this](const Record &r) {
             return CellContent::text(HerdDisplay::orDash(m_farmNames.value(text(r, "elevageId"_L1))));
         },
         116},
        {u"Effectif"_s,
         [this](const Record &r) {
             const HerdHeadcounts::Counts counts = m_headcounts.of(text(r, "id"_L1));
             return CellContent::lines(HerdDisplay::headcount(counts.present),
                                       HerdDisplay::sexSplit(counts.females, counts.others()), true);
         },
         106},
        {u"Pâturage actuel"_s,
         [this](const Record &r) {
             return CellContent::text(HerdDisplay::orDash(m_pastureNames.value(text(r, "paturageId"_L1))));
         },
         132},
        {u"Objectif"_s,
         [](const Record &r) { return CellContent::text(HerdDisplay::orDash(text(r, "objectif"_L1))); }, 100},
        {u"Berger / responsable"_s,
         [](const Record &r) { return CellContent::text(HerdDisplay::orDash(text(r, "responsable"_L1))); },
         170},
        {u"Statut"_s,
         [](const Record &r) {
             return CellContent::badge(text(r, "statut"_L1), isActive(r) ? Tone::Success : Tone::Neutral);
         },
         76},
    });
    table->setActions({
        RowAction(actionComposition, u"Composition"_s),
        RowAction(actionAssign, u"Affecter"_s, RowAction::Primary).enabledWhen(isActive),
        RowAction(actionEdit, u"Modifier"_s),
        RowAction(actionDelete, u"Supprimer"_s, RowAction::Danger),
    });

    const EmptyWording empty{
        u"🐄"_s, u"Aucun troupeau"_s,
        u"Ajoutez votre premier troupeau ou lot, ou modifiez les filtres de recherche."_s,
        u"+ Nouveau troupeau"_s};
    m_page->setEmptyWordings(empty, empty);
    m_page->setHint(
        u"Le pâturage actuel est mis à jour par le module Rotation des pâturages. Un troupeau qui "
        u"possède un historique ne se supprime pas : passez-le en « Dissous »."_s);

    connect(m_page, &RegisterPage::createRequested, this, &HerdsScreen::openNewHerd);
    connect(m_page, &RegisterPage::emptyActionRequested, this, &HerdsScreen::openNewHerd);
    connect(m_page, &RegisterPage::actionTriggered, this, &HerdsScreen::onAction);
    connect(bar, &FilterBar::changed, this, &HerdsScreen::applyFilter);

    reload();
}

void HerdsScreen::reload()
{
    const RecordStore &store = *m_context.store;
    m_farmNames = namesById(farms());
    m_pastureNames = namesById(readCollection(store, Keys::paturages));
    CollectionRead animals = readCollectionChecked(store, Keys::animaux);
    CollectionRead herds = HerdOperations::readHerds(store);
    m_readError = herds.failed() ? herds.error : animals.error;
    if (!m_readError.isEmpty())
        m_page->message()->showMessage(m_readError, Tone::Danger);
    m_animals = std::move(animals.records);
    m_headcounts = HerdHeadcounts(m_animals);
    setHerds(herds.records);
}

void HerdsScreen::setHerds(const RecordList &herds)
{
    m_herds = herds;
    m_haystacks.clear();
    m_herdCodes.clear();
    m_haystacks.reserve(m_herds.size());
    m_herdCodes.reserve(m_herds.size());
    for (const Record &herd : m_herds) {
        const QString id = text(herd, "id"_L1);
        m_haystacks.insert(id, HerdFilter::haystack(herd, m_farmNames));
        m_herdCodes.insert(id, text(herd, "code"_L1));
    }
    refreshIndicators();
    applyFilter();
}

void HerdsScreen::setAnimals(const RecordList &animals)
{
    m_animals = animals;
    m_headcounts = HerdHeadcounts(m_animals);
    refreshIndicators();
    applyFilter();
}

void HerdsScreen::refreshIndicators()
{
    const HerdIndicators indicators = HerdIndicators::compute(m_herds, m_headcounts);
    IndicatorRow *row = m_page->indicators();
    row->setValue(0, indicators.herdsValue());
    row->setCaption(0, indicators.activeCaption());
    row->setValue(1, indicators.headcountValue());
    row->setValue(2, indicators.livestockUnitsValue());
    row->setValue(3, indicators.unassignedValue());
}

void HerdsScreen::applyFilter()
{
    const FilterBar *bar = m_page->filterBar();
    const HerdFilter filter(bar->query(), bar->filterValue(u"statut"_s));
    if (filter.isDefault()) {
        m_shown = m_herds;
    } else {
        m_shown.clear();
        for (const Record &herd : m_herds) {
            if (filter.matches(herd, m_haystacks.value(text(herd, "id"_L1))))
                m_shown.append(herd);
        }
    }
    m_page->setRecords(m_shown, m_herds.size());
}

const RecordList &HerdsScreen::farms() const
{
    static const RecordList none;
    return m_context.shell ? m_context.shell->list(Keys::elevages) : none;
}

QString HerdsScreen::today() const
{
    return m_context.clock->today();
}

bool HerdsScreen::report(const HerdOutcome &outcome)
{
    const Tone tone = outcome.done()                     ? Tone::Success
        : outcome.status == HerdOutcome::Status::Refused ? Tone::Warning
                                                         : Tone::Danger;
    m_page->message()->showMessage(outcome.message, tone);
    return outcome.done();
}

void HerdsScreen::onAction(const QString &action, const QString &herdId)
{
    if (action == actionComposition)
        openComposition(herdId);
    else if (action == actionAssign)
        openAssignment(herdId);
    else if (action == actionEdit)
        openEdit(herdId);
    else if (action == actionDelete)
        confirmDelete(herdId);
}

void HerdsScreen::openNewHerd()
{
    openHerdDialog(Record());
}

void HerdsScreen::openEdit(const QString &herdId)
{
    const Record herd = findById(m_herds, herdId);
    if (!herd.isEmpty())
        openHerdDialog(herd);
}

void HerdsScreen::openHerdDialog(const Record &edited)
{
    auto *dialog = new HerdDialog(this, farms(), herderSuggestions(*m_context.store), edited, today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &FormDialog::submitted, this, [this, dialog] {
        const HerdOperations operations(*m_context.store, *m_context.clock);
        const HerdOutcome outcome = !m_readError.isEmpty()
            ? HerdOutcome::refused(m_readError)
            : operations.save(m_herds, m_animals, dialog->editedId(), dialog->form());
        if (outcome.status == HerdOutcome::Status::Refused) {
            dialog->setError(outcome.message);
            report(outcome);
            return;
        }
        if (report(outcome))
            setHerds(outcome.records);
        dialog->close();
    });
    dialog->open();
}

void HerdsScreen::openComposition(const QString &herdId)
{
    const Record herd = findById(m_herds, herdId);
    if (herd.isEmpty())
        return;
    auto *dialog = new HerdCompositionDialog(this, herd, m_animals, today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HerdsScreen::openAssignment(const QString &herdId)
{
    const Record herd = findById(m_herds, herdId);
    if (herd.isEmpty() || !isActive(herd))
        return;
    // Other screens may have changed the animals since this one was built.
    // A store that hands back the very list held here has nothing new.
    const RecordList animals = readCollection(*m_context.store, Keys::animaux);
    if (animals.constData() != m_animals.constData() || animals.size() != m_animals.size())
        setAnimals(animals);
    auto *dialog = new HerdAssignmentDialog(this, herd, HerdAssignment::candidates(herd, m_animals),
                                            m_herdCodes, today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &HerdAssignmentDialog::assignRequested, this,
            [this, dialog, herd](const QStringList &ids) {
                const HerdOperations operations(*m_context.store, *m_context.clock);
                const HerdOutcome outcome = operations.assign(herd, ids);
                report(outcome);
                if (!outcome.done()) {
                    dialog->setError(outcome.message);
                    return;
                }
                setAnimals(outcome.records);
                dialog->close();
            });
    dialog->open();
}

void HerdsScreen::confirmDelete(const QString &herdId)
{
    const Record herd = findById(m_herds, herdId);
    if (herd.isEmpty())
        return;
    auto *dialog = new ConfirmDialog(
        this, u"Supprimer %1 ?"_s.arg(text(herd, "code"_L1)),
        u"Le troupeau %1 sera supprimé de cet ordinateur."_s.arg(text(herd, "nom"_L1)), u"Supprimer"_s);
    dialog->setObjectName(u"deleteHerdDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setCloseOnBackdrop(false);
    connect(dialog, &ConfirmDialog::confirmed, this, [this, herdId] {
        const HerdOperations operations(*m_context.store, *m_context.clock);
        const HerdOutcome outcome
            = !m_readError.isEmpty() ? HerdOutcome::refused(m_readError) : operations.remove(m_herds, herdId);
        if (report(outcome))
            setHerds(outcome.records);
    });
    dialog->open();
}

QWidget *createHerdsScreen(const ScreenContext &context, QWidget *parent)
{
    return new HerdsScreen(context, parent);
}

} // namespace veldra
