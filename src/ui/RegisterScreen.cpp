/*
 * Builds a register page from its declaration and keeps the table in step with the filter bar.
 * Records come in through setRecords() or updateRecords(), which fill the screen's own index;
 * refresh() then copies the bar's criteria into that index and hands the page the rows to show.
 * Clicks and keys go the other way, to handlers that a subclass registers once the constructor has
 * run, and the outcomes come back through report(). Preparing the search texts may use a worker
 * thread, and a stop flag and a future let the screen wait for that thread before it goes.
 */
#include "ui/RegisterScreen.h"

#include "core/ShellState.h"
#include "ui/FilterBar.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QThreadPool>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veldra {

// The context and the index are copied into members and the declaration is read only during
// construction, so the caller may pass temporaries.
RegisterScreen::RegisterScreen(const ScreenContext &context, const RegisterDeclaration &declaration,
                               const RegisterIndex &index, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_reporting(declaration.reporting)
    , m_page(new RegisterPage)
    , m_scroll(new QScrollArea)
    , m_index(index)
{
    setObjectName(declaration.objectName);
    setAccessibleName(declaration.heading.title);
    // A page taller than the window (a module's own blocks above the
    // filters, a small screen) scrolls rather than squeezing its parts.
    QScrollArea *scroll = m_scroll;
    // The style sheet below selects by this name, which keeps its transparent background off other
    // scroll areas inside the page; change both together.
    scroll->setObjectName(QStringLiteral("registerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the page's controls
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#registerScroll, QScrollArea#registerScroll > QWidget > QWidget "
                       "{ background: transparent; }"));
    // Its width is the window's: the page fits it as before and only its
    // height scrolls.
    m_page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The page and the scroll area were created without a parent: this call gives the page to the
    // scroll area, and the layout gives the scroll area to the screen.
    scroll->setWidget(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    const RegisterDeclaration::Heading &heading = declaration.heading;
    m_page->setHeader(heading.kicker, heading.title, heading.text, heading.createText);
    for (const RegisterDeclaration::Card &card : declaration.cards) {
        IndicatorCard *shown = m_page->addIndicator(card.label, card.caption);
        if (!card.objectName.isEmpty())
            shown->setObjectName(card.objectName);
    }

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(declaration.search.placeholder);
    if (!declaration.search.label.isEmpty())
        bar->setSearchLabel(declaration.search.label);
    bar->setSearchVisible(!declaration.search.placeholder.isEmpty());
    for (const RegisterDeclaration::Filter &filter : declaration.filters)
        bar->addFilter(filter.name, filter.label, m_index.choiceTexts(filter.name));
    if (!declaration.filterNote.isEmpty())
        bar->addNote(declaration.filterNote);

    RecordTable *table = m_page->table();
    if (!declaration.table.objectName.isEmpty())
        table->setObjectName(declaration.table.objectName);
    table->setAccessibleName(declaration.table.accessibleName);
    table->setColumns(declaration.columns);
    table->setActions(declaration.actions);
    m_page->setEmptyWordings(declaration.emptyCollection, declaration.noMatch);
    m_page->setHint(declaration.hint);

    // m_create is read at the click, not now, because a subclass can only set it with onCreate()
    // after this constructor has returned.
    connect(m_page, &RegisterPage::createRequested, this, [this] {
        if (m_create)
            m_create();
    });
    // "Aucun résultat" may offer the same button as the empty register.
    connect(m_page, &RegisterPage::emptyActionRequested, this, [this] {
        if (m_create)
            m_create();
    });
    connect(m_page, &RegisterPage::actionTriggered, this, &RegisterScreen::dispatch);
    connect(table, &RecordTable::recordActivated, this, [this](const QString &id) {
        if (m_activate) {
            m_activate(id);
            return;
        }
        // Without its own activation a row opens its file, else its edit form.
        const RecordTableModel *model = m_page->table()->recordModel();
        const ActionButtonStates states = model->allButtonStates(model->recordById(id));
        // The order of this list is the priority, whatever the order of the buttons. With "edit"
        // and "file" both enabled the row opens "file"; with "file" absent or disabled it opens
        // "edit"; with neither, nothing happens.
        for (const QString &opening : {QStringLiteral("file"), QStringLiteral("edit")}) {
            for (const ActionButtonState &state : states) {
                if (state.id == opening && state.enabled) {
                    dispatch(opening, id);
                    return;
                }
            }
        }
    });
    connect(bar, &FilterBar::changed, this, &RegisterScreen::refresh);

    // Keys of every register: Ctrl+F to the search (a line edit given the
    // keyboard by a shortcut selects its text), Ctrl+N for a new record.
    auto *find = new QShortcut(QKeySequence::Find, this, this, [this] {
        if (QWidget *field = firstControl())
            field->setFocus(Qt::ShortcutFocusReason);
    });
    // The key works only while the focus is in this screen or its children, so several registers
    // in one window do not compete for it.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    auto *create = new QShortcut(QKeySequence::New, this, this, [this] {
        QPushButton *button = m_page->header()->actionButton();
        // The key obeys the button's own state, so a hidden or disabled button also blocks Ctrl+N.
        if (m_create && button && button->isVisibleTo(this) && button->isEnabled())
            m_create();
    });
    create->setContext(Qt::WidgetWithChildrenShortcut);
}

QWidget *RegisterScreen::firstControl() const
{
    QLineEdit *search = m_page->filterBar()->searchEdit();
    // Visibility is asked relative to this screen, so the answer holds even before the screen
    // itself is shown.
    if (search->isVisibleTo(this))
        return search;
    // The focus chain is a ring through the whole window: the walk ends when it comes back to this
    // screen, and isAncestorOf() skips controls that belong to other parts of the window.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return m_page->table()->isVisibleTo(this) ? m_page->table() : nullptr;
}

void RegisterScreen::onCreate(std::function<void()> create)
{
    m_create = std::move(create);
}

void RegisterScreen::onAction(const QString &actionId, std::function<void(const QString &)> run)
{
    // A second handler for the same id replaces the first.
    m_actions.insert(actionId, std::move(run));
}

RegisterScreen::~RegisterScreen()
{
    // The worker uses this screen to deliver its texts, so it must have finished before the
    // members are destroyed.
    stopSearchPreparation();
}

void RegisterScreen::prepareSearchInBackground()
{
    // Below the first size the first search makes the texts, in a few
    // milliseconds; up to the second they are made now, in at most 15 ms or
    // so; above it, on a worker.
    constexpr qsizetype kMidSizeRegister = 1000;
    constexpr qsizetype kLargeRegister = 5000;
    // The work starts once the screen is shown and painted: the worker shares
    // the machine with the interface thread.
    constexpr int kDelayMs = 300;
    stopSearchPreparation();
    const qsizetype size = m_index.records().size();
    // With 999 records the work ends here, 1000 to 4999 are handled just below, and 5000 or more
    // go to the worker.
    if (size < kMidSizeRegister || m_index.hasSearchTexts())
        return;
    if (size < kLargeRegister) {
        // The maker expects a stop flag; nothing can interrupt this direct call, so it gets one
        // that stays false.
        const std::atomic_bool never(false);
        m_index.adoptSearchTexts(m_index.records(), m_index.searchTextsMaker()(never));
        return;
    }
    auto stop = std::make_shared<std::atomic_bool>(false);
    // An already completed promise stands in until the timer fires. A stop during the delay then
    // returns from its wait at once, whereas waiting on a future without a state is undefined.
    std::promise<void> nothingYet;
    nothingYet.set_value();
    m_searchStop = stop;
    m_searchDone = nothingYet.get_future().share();
    QTimer::singleShot(kDelayMs, this, [this, stop] {
        // The timer is not cancelled by a stop or by a newer call, so it checks that its own flag
        // is still the current one and that the texts are still needed.
        if (stop->load() || m_searchStop != stop || m_index.hasSearchTexts())
            return;
        auto done = std::make_shared<std::promise<void>>();
        // The real future is in place before the worker starts, so a stop from here on waits for
        // the actual work.
        m_searchDone = done->get_future().share();
        // The list travels with the texts made from it, since the index may hold other records by
        // the time they are delivered.
        const RecordList madeFor = m_index.records();
        QThreadPool::globalInstance()->start([this, stop, done, madeFor, make = m_index.searchTextsMaker()] {
            auto texts = std::make_shared<std::vector<QByteArray>>(make(*stop));
            // The screen waits for `done` before it goes: it is still there.
            if (!stop->load())
                QMetaObject::invokeMethod(
                    this, [this, madeFor, texts] { m_index.adoptSearchTexts(madeFor, std::move(*texts)); },
                    Qt::QueuedConnection);
            // This comes last, after the worker's final use of the screen, and also when the work
            // was stopped; otherwise stopSearchPreparation() would wait forever.
            done->set_value();
        });
    });
}

void RegisterScreen::stopSearchPreparation()
{
    // A second call does nothing, so a subclass destructor may call this before the base
    // destructor does.
    if (!m_searchStop)
        return;
    // The flag is raised before the wait so that the maker can give up early. The wait blocks the
    // calling thread until the worker is done.
    m_searchStop->store(true);
    m_searchDone.wait();
    m_searchStop.reset();
}

void RegisterScreen::onActivated(std::function<void(const QString &)> activate)
{
    m_activate = std::move(activate);
}

void RegisterScreen::followShellLists(const QStringList &keys, std::function<void()> reload)
{
    if (!m_context.shell)
        return;
    // The connection ends with this screen. Nothing is loaded here: the first load is up to the
    // caller.
    connect(m_context.shell, &ShellState::listChanged, this, [keys, reload](const QString &key) {
        if (keys.contains(key))
            reload();
    });
}

void RegisterScreen::dispatch(const QString &actionId, const QString &recordId)
{
    // An id without a handler gives an empty function and is ignored. The handler is a copy, so it
    // may itself replace entries of m_actions.
    if (const auto run = m_actions.value(actionId))
        run(recordId);
}

void RegisterScreen::setRecords(const RecordList &records)
{
    m_index.setRecords(records);
    refresh();
}

void RegisterScreen::updateRecords(const RecordList &records)
{
    m_index.updateRecords(records);
    refresh();
}

// Values go to cards by position, and cards beyond the end of the list keep theirs. A null caption
// leaves the current one, while an empty one that is not null replaces it: {QString(), ""} changes
// only the second card.
void RegisterScreen::setCardValues(const QStringList &values, const QStringList &captions)
{
    IndicatorRow *cards = m_page->indicators();
    for (int i = 0; i < values.size(); ++i)
        cards->setValue(i, values.at(i));
    for (int i = 0; i < captions.size(); ++i) {
        if (!captions.at(i).isNull())
            cards->setCaption(i, captions.at(i));
    }
}

void RegisterScreen::setEmptyWordings(const EmptyWording &emptyCollection, const EmptyWording &noMatch)
{
    m_page->setEmptyWordings(emptyCollection, noMatch);
}

void RegisterScreen::refresh()
{
    // The criteria are read from the bar each time, so choices made directly on the index for a
    // search or a declared filter are overwritten here.
    const FilterBar *bar = m_page->filterBar();
    m_index.setSearch(bar->query());
    for (const QString &filter : m_index.filterNames())
        m_index.choose(filter, bar->filterValue(filter));
    // Rows by their positions in the list: a register of 200 000 records
    // is shown again without copying its records one by one.
    if (m_index.keepsEverything() && !m_index.isSorted())
        m_page->setRecords(m_index.records(), m_index.records().size());
    else
        m_page->setRecords(m_index.records(), m_index.matchingPositions(), m_index.records().size());
    // Cells read the screen's look-ups (names, counts): repaint those in view.
    m_page->table()->viewport()->update();
}

const RecordList &RegisterScreen::shownRecords() const
{
    return m_page->table()->records();
}

bool RegisterScreen::report(const Outcome &outcome)
{
    if (!outcome.message.isEmpty()) {
        if (m_reporting == RegisterDeclaration::Reporting::ShellNotice) {
            if (m_context.showNotice)
                m_context.showNotice(outcome.message);
        } else {
            // Only the screen message carries a tone; a shell notice gets the text alone.
            const Tone tone = outcome.isDone() ? Tone::Success
                : outcome.isRefused()          ? Tone::Warning
                                               : Tone::Danger;
            m_page->message()->showMessage(outcome.message, tone);
        }
    }
    if (outcome.isDone()) {
        RecordTable *table = m_page->table();
        // A record hidden by the filters has no row, so the selection stays as it was. This step
        // runs even when the outcome has no message.
        if (const int row = table->recordModel()->rowOfId(outcome.recordId); row >= 0) {
            table->selectRow(row);
            table->scrollTo(table->recordModel()->index(row, 0));
        }
    }
    return outcome.isDone();
}

void RegisterScreen::scrollToTop()
{
    m_scroll->verticalScrollBar()->setValue(0);
}

std::function<void(const Outcome &)> RegisterScreen::reporter()
{
    // A form may finish after the screen is gone; the guarded pointer is then null and the outcome
    // is dropped.
    return [self = QPointer<RegisterScreen>(this)](const Outcome &outcome) {
        if (self)
            self->report(outcome);
    };
}

} // namespace veldra
