#pragma once

#include "core/Outcome.h"
#include "core/RegisterIndex.h"
#include "ui/EmptyWording.h"
#include "ui/RowAction.h"
#include "ui/ScreenContext.h"
#include "ui/TableColumn.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

class QScrollArea;

namespace veldra {

class RegisterPage;

// What a register screen shows, declared by its module: the kit builds the
// page from it (header, cards, filter bar, table, empty states, hint).
//
//   RegisterDeclaration declaration()
//   {
//       return {
//           .objectName = u"breedersScreen"_s,
//           .heading = {u"REGISTRE MÉTIER"_s, u"Éleveurs"_s, u"Gérez les éleveurs…"_s, u"+ Ajouter un
//           éleveur"_s}, .cards = {{u"Total"_s, u"fiches enregistrées"_s}, …}, .search = {u"Rechercher par
//           nom, code, téléphone, commune…"_s, u"Rechercher un éleveur"_s}, .filters = {{u"statut"_s,
//           u"Filtrer par statut"_s}}, .table = {u"breedersTable"_s, u"Registre des éleveurs"_s}, .columns =
//           {…}, .actions = {RowAction(u"edit"_s, u"Modifier"_s), …}, .emptyCollection = {u"🧑🏾"_s,
//           u"Votre registre est vide"_s, …}, .noMatch = {u"🧑🏾"_s, u"Aucun résultat"_s, u"Modifiez les
//           critères de recherche."_s, {}},
//       };
//   }
struct RegisterDeclaration
{
    // The page header; the screen's accessible name is its title.
    struct Heading
    {
        QString kicker;
        QString title;
        QString text;
        QString createText; // the header's button; none when empty
    };
    struct Card
    {
        Card(QString label, QString caption = {}, QString objectName = {})
            : label(std::move(label))
            , caption(std::move(caption))
            , objectName(std::move(objectName))
        { }
        QString label;
        QString caption;
        QString objectName; // optional
    };
    struct Search
    {
        Search(QString placeholder = {}, QString label = {})
            : placeholder(std::move(placeholder))
            , label(std::move(label))
        { }
        QString placeholder;
        QString label; // accessible name of the field; the placeholder when empty
    };
    struct Filter
    {
        QString name; // as declared in the register index
        QString label; // accessible name of the drop-down
    };
    struct Names
    {
        QString objectName;
        QString accessibleName;
    };
    // Hosted screens report through shell notices, self-contained ones
    // through their own screen message.
    enum class Reporting { ShellNotice, ScreenMessage };

    QString objectName; // of the screen
    Heading heading;
    QList<Card> cards;
    Search search; // no search field when the placeholder is empty
    QList<Filter> filters;
    QString filterNote; // a line of text in the filter bar after the filters; none when empty
    Names table;
    QList<TableColumn> columns;
    QList<RowAction> actions; // handled by onAction()
    EmptyWording emptyCollection;
    EmptyWording noMatch;
    QString hint; // under the table; none when empty
    Reporting reporting = Reporting::ShellNotice;
};

// A register screen built from its declaration: the module gives its
// register index and its records, the card values and its operations; the
// kit wires the filter bar to the index, shows the table or the right empty
// state, dispatches the row actions and reports outcomes.
//
//   BreedersScreen::BreedersScreen(const ScreenContext &context, QWidget *parent)
//       : RegisterScreen(context, declaration(), BreederRegister::index(), parent)
//   {
//       onCreate([this] { openNewForm(); });
//       onActivated([this](const QString &id) { openEditForm(id); });
//       followShellLists({Keys::eleveurs}, [this] { reload(); });
//   }
//   void BreedersScreen::reload()
//   {
//       setCardValues({…});
//       setRecords(context().shell->list(Keys::eleveurs));
//   }
class RegisterScreen : public QWidget
{
    Q_OBJECT
public:
    RegisterScreen(const ScreenContext &context, const RegisterDeclaration &declaration,
                   const RegisterIndex &index, QWidget *parent = nullptr);
    ~RegisterScreen() override;

    RegisterPage *page() const { return m_page; }
    const ScreenContext &context() const { return m_context; }
    const RegisterIndex &index() const { return m_index; }
    // The records of the register, and those shown after the filters.
    const RecordList &records() const { return m_index.records(); }
    const RecordList &shownRecords() const;

    // Shows an outcome's message the declared way (a refusal in orange, a
    // failed write in red); when it is done, selects its record if shown.
    // Answers whether it is done.
    bool report(const Outcome &outcome);
    // The same reporting for form flows and confirmations.
    std::function<void(const Outcome &)> reporter();
    // Scrolls a page taller than the window back to its top (a form on the
    // page filled from a row).
    void scrollToTop();
    // Where the keyboard starts on this screen: the search field, else the
    // first control (Ctrl+F goes there too); none when nothing takes keys.
    QWidget *firstControl() const;

protected:
    // Operations of the module.
    void onCreate(std::function<void()> create);
    void onAction(const QString &actionId, std::function<void(const QString &recordId)> run);
    // Double click or Enter on a row.
    void onActivated(std::function<void(const QString &recordId)> activate);
    // Reruns `reload` when one of these lists of the shell changes.
    void followShellLists(const QStringList &keys, std::function<void()> reload);

    // New records of the register: the search texts are made again when
    // needed and the current criteria applied.
    void setRecords(const RecordList &records);
    // The register after one of its operations: the same list with the
    // records it added, changed or removed, what the rows read besides the
    // records being unchanged. Only the changed records are prepared again.
    void updateRecords(const RecordList &records);
    // Card values (and captions, when given) in declaration order.
    void setCardValues(const QStringList &values, const QStringList &captions = {});
    void setEmptyWordings(const EmptyWording &emptyCollection, const EmptyWording &noMatch);
    // Shows the records again after a change of the criteria or of what
    // the cells read (names, counts).
    void refresh();
    RegisterIndex &editableIndex() { return m_index; }

    // Makes the search texts ahead, so that the first letter typed does not
    // make them all: at once for a register of a few thousand records, on a
    // worker thread from a moment later for a larger one. The index's
    // searched function then runs on that thread: it must only read, and
    // what it reads must outlive the work: a screen whose searched function
    // reads its own members calls stopSearchPreparation() in its destructor.
    void prepareSearchInBackground();
    // Stops the work and waits for it.
    void stopSearchPreparation();

private:
    void dispatch(const QString &actionId, const QString &recordId);

    ScreenContext m_context;
    RegisterDeclaration::Reporting m_reporting;
    QHash<QString, std::function<void(const QString &)>> m_actions;
    RegisterPage *m_page;
    QScrollArea *m_scroll;
    RegisterIndex m_index;
    std::function<void()> m_create;
    std::function<void(const QString &)> m_activate;
    std::shared_ptr<std::atomic_bool> m_searchStop; // the search texts' work, while it runs
    std::shared_future<void> m_searchDone;
};

} // namespace veldra
