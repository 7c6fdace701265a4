/*
 * Builds a label, an input and an error line for each FieldSpec, places them in a two-column grid
 * and converts between the widgets and JSON values. addField creates a field and connects its
 * edits to onEdited, which reports them as fieldChanged; the other methods reach a field by its
 * key through find. setValue, setChoices and setSuggestions raise m_updating while they change a
 * widget, so onEdited stays silent. validate runs check on the fields not hidden, marks those that
 * fail and focuses the first.
 */
#include "ui/FormFields.h"

#include "core/Decimal.h"
#include "ui/ChoiceListModel.h"
#include "ui/DateEdit.h"
#include "ui/DecimalText.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace veldra {

// The widgets of one field. Of line, combo, text, check and date only the one matching the
// declared kind is set, and input points to that same widget, so code may test these pointers
// instead of the kind. The struct owns none of them: they belong to the Qt parent tree once box is
// in the grid.
struct FormFields::Field
{
    FieldSpec declared;
    QWidget *box = nullptr; // label, input and error message
    QWidget *input = nullptr; // the widget named after the key
    QLineEdit *line = nullptr;
    QComboBox *combo = nullptr;
    QPlainTextEdit *text = nullptr;
    QCheckBox *check = nullptr;
    DateEdit *date = nullptr;
    QLabel *error = nullptr;
};

namespace {

QString suffix(FieldSpec::Kind kind)
{
    switch (kind) {
    case FieldSpec::Kind::Suggest:
    case FieldSpec::Kind::Choice:
        return QStringLiteral("Combo");
    case FieldSpec::Kind::Date:
        return QStringLiteral("Date");
    case FieldSpec::Kind::Check:
        return QStringLiteral("Check");
    default:
        return QStringLiteral("Edit");
    }
}

// Valid for Choice fields only, whose model addField sets to a ChoiceListModel. A Suggest combo
// keeps Qt's own model, so the unchecked cast would be wrong there.
ChoiceListModel *choicesOf(QComboBox *combo)
{
    return static_cast<ChoiceListModel *>(combo->model());
}

// Long lists (parents, farms, herds of a large register) are not measured
// entry by entry to size their field: that would stall the opening, and the
// form's grid sets the width anyway.
void fillChoices(QComboBox *combo, const QList<FieldChoice> &choices, const ChoiceRows &rows = {})
{
    constexpr qsizetype kMeasuredChoices = 100;
    // Both the given choices and the rows read on demand count: 40 choices and 60 rows are still
    // measured, one more row is not. The policy is not switched back when a shorter list follows.
    if (choices.size() + rows.count > kMeasuredChoices) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Nor is the open list measured row by row.
        if (auto *list = qobject_cast<QListView *>(combo->view()))
            list->setUniformItemSizes(true);
    }
    choicesOf(combo)->setChoices(choices, rows);
}

// Numbers are shown in plain digits with the French decimal comma, as the
// field reads them back (both separators are read). Only a number beyond
// what the field accepts (18 digits) keeps an exponent.
QString numberText(double value)
{
    if (const std::optional<Decimal> decimal = Decimal::fromDouble(value))
        return decimal->inputText();
    // For instance 1.5e20 is written as 1,5e+20 here.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

FormFields::FormFields(const QList<FieldSpec> &fields, QWidget *parent)
    : QWidget(parent)
    , m_specs(fields)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(14);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    for (const FieldSpec &declared : fields)
        addField(declared);
}

FormFields::~FormFields() = default;

// Gives the widget where the tab chain of the form ends, or null for a form without fields. For a
// date this is the inner line edit, not the DateEdit around it.
QWidget *FormFields::lastInput() const
{
    if (m_fields.empty())
        return nullptr;
    const Field &last = *m_fields.back();
    return last.date ? static_cast<QWidget *>(last.date->lineEdit()) : last.input;
}

void FormFields::addFields(const QList<FieldSpec> &fields)
{
    // The new fields come after the last one in the tab order, as if they
    // had been declared with the others.
    QWidget *previous = lastInput();
    for (const FieldSpec &declared : fields) {
        m_specs.append(declared);
        addField(declared);
        QWidget *input = lastInput();
        // When the form had no field before, the first new one has nothing to follow and only
        // becomes the start of the chain.
        if (previous)
            QWidget::setTabOrder(previous, input);
        previous = input;
    }
}

void FormFields::addBlock(QWidget *block)
{
    // A half-filled row is closed first, so the block never lands beside a field. After three
    // half-width fields m_row is 1 and m_column is 1: the block goes to row 2 and the next field
    // starts row 3. The m_placed values are untouched, so a later field with sharesPreviousPlace
    // still joins the last field, not the block.
    if (m_column != 0)
        ++m_row;
    m_grid->addWidget(block, m_row++, 0, 1, 2);
    m_column = 0;
}

// Creates the widgets of one field, connects them and places the box at the grid cursor, m_row and
// m_column. The field enters m_fields only at the end, so find does not know its key before that.
// The connections capture a copy of the key, because the FieldSpec reference may not outlive this
// call.
void FormFields::addField(const FieldSpec &declared)
{
    auto field = std::make_unique<Field>();
    field->declared = declared;
    const QString name = declared.key + suffix(declared.kind);
    auto *box = new QWidget;
    field->box = box;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(6);

    if (declared.kind != FieldSpec::Kind::Check) {
        auto *labelRow = new QHBoxLayout;
        labelRow->setSpacing(3);
        QLabel *label = Theme::label(declared.label, Theme::Text::Strong);
        QFont lf = Theme::font(Theme::Text::Caption);
        lf.setWeight(QFont::DemiBold);
        label->setFont(lf);
        labelRow->addWidget(label);
        if (declared.required) {
            QLabel *star = Theme::label(QStringLiteral("*"), Theme::Text::Caption);
            star->setStyleSheet(QStringLiteral("color: #b3261e;"));
            star->setAccessibleName(QStringLiteral("obligatoire"));
            labelRow->addWidget(star);
        }
        labelRow->addStretch(1);
        boxLayout->addLayout(labelRow);
    }

    switch (declared.kind) {
    case FieldSpec::Kind::Text:
    case FieldSpec::Kind::Integer:
    case FieldSpec::Kind::Decimal:
        field->line = new QLineEdit;
        field->line->setPlaceholderText(declared.hint);
        if (declared.kind != FieldSpec::Kind::Text)
            field->line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->input = field->line;
        connect(field->line, &QLineEdit::textChanged, this, [this, key = declared.key] { onEdited(key); });
        connect(field->line, &QLineEdit::returnPressed, this, &FormFields::submitRequested);
        break;
    case FieldSpec::Kind::Suggest: {
        field->combo = new QComboBox;
        field->combo->setEditable(true);
        // Without NoInsert, Enter would add the typed text to the list of suggestions.
        field->combo->setInsertPolicy(QComboBox::NoInsert);
        field->combo->addItems(declared.suggestions);
        // Adding entries to an empty combo box selects the first one; going back to -1 leaves the
        // field empty so that the hint shows.
        field->combo->setCurrentIndex(-1);
        field->combo->lineEdit()->setPlaceholderText(declared.hint);
        field->combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        field->combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        // A match anywhere in the entry is offered: typing "ko" finds "Dakoro".
        field->combo->completer()->setFilterMode(Qt::MatchContains);
        field->input = field->combo;
        connect(field->combo, &QComboBox::editTextChanged, this,
                [this, key = declared.key] { onEdited(key); });
        break;
    }
    case FieldSpec::Kind::Choice:
        field->combo = new QComboBox;
        // The model must be in place before fillChoices, which casts it through choicesOf. The
        // signal is connected only after the filling, so the initial selection is not reported as
        // an edit.
        field->combo->setModel(new ChoiceListModel(field->combo));
        fillChoices(field->combo, declared.choices);
        field->input = field->combo;
        connect(field->combo, &QComboBox::currentIndexChanged, this,
                [this, key = declared.key] { onEdited(key); });
        break;
    case FieldSpec::Kind::Date:
        field->date = new DateEdit;
        field->input = field->date;
        connect(field->date, &DateEdit::changed, this, [this, key = declared.key] { onEdited(key); });
        connect(field->date->lineEdit(), &QLineEdit::returnPressed, this, &FormFields::submitRequested);
        break;
    case FieldSpec::Kind::Check:
        field->check = new QCheckBox;
        field->input = field->check;
        connect(field->check, &QCheckBox::toggled, this, [this, key = declared.key] { onEdited(key); });
        break;
    case FieldSpec::Kind::MultiLine:
        field->text = new QPlainTextEdit;
        field->text->setPlaceholderText(declared.hint);
        // Tab moves on to the next field instead of typing a tab character, which keeps the tab
        // order usable from the keyboard.
        field->text->setTabChangesFocus(true);
        field->text->setFixedHeight(88);
        field->input = field->text;
        connect(field->text, &QPlainTextEdit::textChanged, this,
                [this, key = declared.key] { onEdited(key); });
        break;
    }
    // The date's typing field carries the name, so tests and screen
    // readers reach the part that takes the text.
    QWidget *named = field->date ? static_cast<QWidget *>(field->date->lineEdit()) : field->input;
    named->setObjectName(name);
    named->setAccessibleName(declared.label);
    if (!declared.hint.isEmpty())
        named->setAccessibleDescription(declared.hint);
    if (field->check) {
        // The text sits in its own label so that it wraps in a narrow
        // column; a click on it toggles the box as the box's own text would.
        auto *checkRow = new QHBoxLayout;
        checkRow->setSpacing(10);
        checkRow->addWidget(field->check, 0, Qt::AlignTop);
        QLabel *text = Theme::label(declared.label, Theme::Text::Body);
        text->setCursor(Qt::PointingHandCursor);
        // eventFilter reads this property to find the box that belongs to the clicked label.
        text->setProperty("toggles", QVariant::fromValue<QObject *>(field->check));
        text->installEventFilter(this);
        checkRow->addWidget(text, 1);
        // Aligns the box with the inputs of its neighbour in the grid.
        boxLayout->addSpacing(26);
        boxLayout->addLayout(checkRow);
    } else {
        boxLayout->addWidget(field->input);
    }

    field->error = Theme::label({}, Theme::Text::Caption);
    field->error->setStyleSheet(QStringLiteral("color: #b3261e;"));
    field->error->setObjectName(declared.key + QStringLiteral("Error"));
    field->error->hide();
    boxLayout->addWidget(field->error);
    boxLayout->addStretch(1);

    // Both columns share the width equally whatever their content.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->setMinimumWidth(120);
    // The box goes into the same cells as the field before it and the cursor does not move, so the
    // two overlap. Nothing is hidden here: the caller picks the one to show with setFieldVisible.
    if (declared.sharesPreviousPlace) {
        m_grid->addWidget(box, m_placedRow, m_placedColumn, 1, m_placedSpan);
    } else if (declared.fullWidth) {
        // A full-width field after a lone half-width one leaves the right cell empty and starts
        // the next row; m_row then moves past it and m_column returns to 0.
        if (m_column != 0)
            ++m_row;
        m_placedRow = m_row;
        m_placedColumn = 0;
        m_placedSpan = 2;
        m_grid->addWidget(box, m_row++, 0, 1, 2);
        m_column = 0;
    } else {
        m_placedRow = m_row;
        m_placedColumn = m_column;
        m_placedSpan = 1;
        m_grid->addWidget(box, m_row, m_column);
        // The column alternates between 0 and 1, and the row advances only after the right-hand
        // cell is filled.
        m_column = 1 - m_column;
        if (m_column == 0)
            ++m_row;
    }
    m_fields.push_back(std::move(field));
}

// Handles clicks on the labels of check boxes. An object without the "toggles" property yields a
// null pointer and falls through to QWidget. toggle() emits toggled as a click on the box would,
// so the change passes through onEdited; the label of a disabled box swallows the release without
// effect.
bool FormFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *box = qobject_cast<QCheckBox *>(watched->property("toggles").value<QObject *>())) {
            if (box->isEnabled()) {
                box->toggle();
                box->setFocus(Qt::MouseFocusReason);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Searches the fields in order, so the first one wins if a key is declared twice. An unknown key
// gives null, which callers must test. The pointer stays valid when fields are added, since each
// Field is allocated on its own.
const FormFields::Field *FormFields::find(const QString &key) const
{
    for (const auto &f : m_fields)
        if (f->declared.key == key)
            return f.get();
    return nullptr;
}

void FormFields::setFieldVisible(const QString &key, bool visible)
{
    if (const Field *f = find(key))
        f->box->setVisible(visible);
}

bool FormFields::isFieldVisible(const QString &key) const
{
    const Field *f = find(key);
    // isHidden() is true only for a box hidden explicitly, whereas isVisible() would also be false
    // while the dialog itself is not shown yet. validate relies on the same test.
    return f && !f->box->isHidden();
}

// Line and multi-line inputs become read-only, so their text can still be selected and copied.
// Combo boxes and check boxes have no such state in Qt, so they and the date are disabled instead.
// The value is still returned by values() and still checked by validate.
void FormFields::setFieldReadOnly(const QString &key, bool readOnly)
{
    const Field *f = find(key);
    if (!f)
        return;
    if (f->line)
        f->line->setReadOnly(readOnly);
    else if (f->text)
        f->text->setReadOnly(readOnly);
    else
        f->input->setEnabled(!readOnly);
}

QWidget *FormFields::fieldWidget(const QString &key) const
{
    const Field *f = find(key);
    return f ? f->input : nullptr;
}

QJsonValue FormFields::value(const QString &key) const
{
    const Field *f = find(key);
    // Undefined marks an unknown key, as distinct from the null of a number field that holds no
    // readable number.
    if (!f)
        return QJsonValue(QJsonValue::Undefined);
    switch (f->declared.kind) {
    case FieldSpec::Kind::Text:
        return f->line->text();
    case FieldSpec::Kind::Suggest:
        return f->combo->currentText();
    case FieldSpec::Kind::Choice:
        return f->combo->currentIndex() >= 0 ? f->combo->currentData().toString() : QString();
    case FieldSpec::Kind::Date:
        return f->date->value();
    case FieldSpec::Kind::Integer:
    case FieldSpec::Kind::Decimal: {
        const std::optional<DecimalText::Value> v = DecimalText::parse(f->line->text());
        return v ? QJsonValue(DecimalText::toDouble(*v)) : QJsonValue(QJsonValue::Null);
    }
    case FieldSpec::Kind::Check:
        return f->check->isChecked();
    case FieldSpec::Kind::MultiLine:
        return f->text->toPlainText();
    }
    return {};
}

// Sets the widget from a string, a number or a boolean according to the field's kind. Null and
// other JSON types become an empty text, so passing null empties a text, number or date field. An
// unknown key is ignored.
void FormFields::setValue(const QString &key, const QJsonValue &value)
{
    const Field *f = find(key);
    if (!f)
        return;
    // The earlier state is restored at the end instead of plain false, so a call made inside
    // another update does not end the silence too soon.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const QString text = value.isString() ? value.toString()
        : value.isDouble()                ? numberText(value.toDouble())
                                          : QString();
    switch (f->declared.kind) {
    case FieldSpec::Kind::Text:
    case FieldSpec::Kind::Integer:
    case FieldSpec::Kind::Decimal:
        f->line->setText(text);
        break;
    case FieldSpec::Kind::Suggest:
        f->combo->setEditText(text);
        break;
    case FieldSpec::Kind::Choice: {
        // With entries "Actif" and "Inactif", the value "Vendu" gives -1; it is appended with
        // itself as label and then selected as the last entry. An empty value without an entry of
        // its own is shown as a dash but still reads back as empty.
        int index = f->combo->findData(text);
        if (index < 0) {
            choicesOf(f->combo)->append({text.isEmpty() ? QStringLiteral("—") : text, text});
            index = f->combo->count() - 1;
        }
        f->combo->setCurrentIndex(index);
        break;
    }
    case FieldSpec::Kind::Date:
        f->date->setValue(text);
        break;
    case FieldSpec::Kind::Check:
        f->check->setChecked(value.isBool() ? value.toBool() : text == QLatin1String("true"));
        break;
    case FieldSpec::Kind::MultiLine:
        f->text->setPlainText(text);
        break;
    }
    // onEdited normally removes the error mark, but it returns at once while m_updating is set, so
    // a value set by code has to clear the mark here.
    if (!f->error->isHidden()) {
        f->error->hide();
        f->input->setProperty("invalid", false);
        Theme::repolish(f->date ? f->date->lineEdit() : f->input);
    }
    m_updating = wasUpdating;
}

// Hidden fields are included as well. A number field whose text Decimal cannot parse falls back to
// value(), which gives null for an empty one.
Record FormFields::values() const
{
    Record o;
    for (const auto &f : m_fields) {
        // A typed number is written from its digits, not from a double.
        const bool number = f->declared.kind == FieldSpec::Kind::Integer || f->declared.kind == FieldSpec::Kind::Decimal;
        const std::optional<Decimal> typed = number ? Decimal::parse(f->line->text()) : std::nullopt;
        if (typed)
            o.insert(f->declared.key, *typed);
        else
            o.insert(f->declared.key, value(f->declared.key));
    }
    return o;
}

void FormFields::setValues(const Record &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A stored number is shown from its own digits (a double may not hold them all).
        const std::optional<Decimal> number = Decimal::fromJsonNumber(it.rawValue());
        // The digits are passed as a string, so setValue shows them as they are and skips its
        // conversion from double. A double would turn 12345678901234567 into 12345678901234568.
        setValue(it.key(), number ? QJsonValue(number->inputText()) : it.value());
    }
}

void FormFields::setChoices(const QString &key, const QList<FieldChoice> &choices)
{
    setChoices(key, choices, ChoiceRows());
}

void FormFields::setChoices(const QString &key, const QList<FieldChoice> &first, const ChoiceRows &rows)
{
    const Field *f = find(key);
    if (!f || f->declared.kind != FieldSpec::Kind::Choice)
        return;
    // The value has to be read before fillChoices replaces the entries it comes from.
    const QString current = value(key).toString();
    const bool wasUpdating = m_updating;
    m_updating = true;
    fillChoices(f->combo, first, rows);
    const int index = f->combo->findData(current);
    // If "B" was chosen and only "A" and "C" are now offered, findData gives -1 and "A" is
    // selected; an empty list leaves no selection. No fieldChanged is emitted even then, so a
    // caller that depends on the value must read it again.
    f->combo->setCurrentIndex(index >= 0 ? index : (f->combo->count() > 0 ? 0 : -1));
    m_updating = wasUpdating;
}

void FormFields::setSuggestions(const QString &key, const QStringList &suggestions)
{
    const Field *f = find(key);
    if (!f || f->declared.kind != FieldSpec::Kind::Suggest)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // Clearing and refilling the list overwrites the edit text, so the typed text is saved first
    // and put back last. It does not have to be among the new suggestions.
    const QString text = f->combo->currentText();
    f->combo->clear();
    f->combo->addItems(suggestions);
    f->combo->setCurrentIndex(-1);
    f->combo->setEditText(text);
    m_updating = wasUpdating;
}

// Every input's change signal ends here, whether it comes from the user or from code. The old
// error is removed before fieldChanged is emitted, so a receiver that answers with showFieldError
// keeps its new message.
void FormFields::onEdited(const QString &key)
{
    if (m_updating)
        return;
    const Field *f = find(key);
    if (f && !f->error->isHidden()) {
        f->error->hide();
        QWidget *marked = f->date ? f->date->lineEdit() : f->input;
        marked->setProperty("invalid", false);
        Theme::repolish(marked);
    }
    emit fieldChanged(key);
}

// Returns the message for the first rule the field breaks, or an empty string when it passes. Only
// reads the widget; marking is left to validate.
QString FormFields::check(const Field &f) const
{
    const FieldSpec &declared = f.declared;
    const QJsonValue v = value(declared.key);
    // A required field with emptyLeftToRules still shows its star, but being empty is not refused
    // here.
    const bool refusesEmpty = declared.required && !declared.emptyLeftToRules;
    switch (declared.kind) {
    case FieldSpec::Kind::Check:
        return refusesEmpty && !v.toBool() ? QStringLiteral("Cochez cette case pour continuer.") : QString();
    case FieldSpec::Kind::Integer:
    case FieldSpec::Kind::Decimal: {
        const QString typed = f.line->text();
        // An empty optional number passes at once, before the parsing below would report it as not
        // being a number.
        if (typed.trimmed().isEmpty())
            return refusesEmpty ? QStringLiteral("Ce champ est obligatoire.") : QString();
        const std::optional<DecimalText::Value> number = DecimalText::parse(typed);
        if (!number)
            return QStringLiteral("Saisissez un nombre.");
        if (declared.kind == FieldSpec::Kind::Integer && number->scale > 0)
            return QStringLiteral("Saisissez un nombre entier.");
        // The minimum, or 0 without one, also serves as the base of the step test below, so it is
        // computed even when no minimum is declared.
        const DecimalText::Value base = DecimalText::fromDouble(declared.minimum.value_or(0));
        if (declared.minimum && DecimalText::compare(*number, base) < 0)
            return QStringLiteral("La valeur doit être supérieure ou égale à %1.")
                .arg(DecimalText::toFrench(base));
        if (declared.maximum && DecimalText::compare(*number, DecimalText::fromDouble(*declared.maximum)) > 0)
            return QStringLiteral("La valeur doit être inférieure ou égale à %1.")
                .arg(DecimalText::toFrench(DecimalText::fromDouble(*declared.maximum)));
        // A step of 0 or less switches this test off. With step 0.01 and no minimum, 12,34 passes
        // and 12,345 is refused.
        if (declared.step > 0) {
            const DecimalText::Value step = DecimalText::fromDouble(declared.step);
            if (!DecimalText::isStepMultiple(*number, step, base))
                return declared.kind == FieldSpec::Kind::Integer || step.scale == 0
                    ? QStringLiteral("Saisissez un nombre entier.")
                    : QStringLiteral("Saisissez un multiple de %1.").arg(DecimalText::toFrench(step));
        }
        return {};
    }
    case FieldSpec::Kind::Date: {
        if (f.date->isEmpty())
            return refusesEmpty ? QStringLiteral("Ce champ est obligatoire.") : QString();
        if (!f.date->isValid())
            return QStringLiteral("Saisissez une date valide (JJ/MM/AAAA).");
        // An empty or unreadable maximumDate gives an invalid QDate and thus no upper limit. The
        // limit itself is still accepted.
        const QDate latest = QDate::fromString(declared.maximumDate, Qt::ISODate);
        if (latest.isValid() && f.date->date() > latest)
            return QStringLiteral("La date ne peut pas dépasser le %1.")
                .arg(latest.toString(QStringLiteral("dd/MM/yyyy")));
        return {};
    }
    // Covers Text, MultiLine, Suggest and Choice. A selected choice whose value is empty counts as
    // not filled in.
    default:
        return refusesEmpty && v.toString().isEmpty() ? QStringLiteral("Ce champ est obligatoire.")
                                                      : QString();
    }
}

void FormFields::showFieldError(const QString &key, const QString &message)
{
    const Field *f = find(key);
    if (!f)
        return;
    f->error->setText(message);
    f->error->show();
    QWidget *marked = f->date ? f->date->lineEdit() : f->input;
    marked->setProperty("invalid", true);
    // Changing a dynamic property does not restyle a widget by itself in Qt, so it is polished
    // again after each change of "invalid".
    Theme::repolish(marked);
    marked->setFocus(Qt::OtherFocusReason);
}

QString FormFields::fieldError(const QString &key) const
{
    const Field *f = find(key);
    // Hiding an error leaves its old text in the label, so whether the label is hidden decides if
    // there is an error, not the text.
    return f && !f->error->isHidden() ? f->error->text() : QString();
}

void FormFields::clearFieldErrors()
{
    for (const auto &f : m_fields) {
        f->error->hide();
        QWidget *marked = f->date ? f->date->lineEdit() : f->input;
        marked->setProperty("invalid", false);
        Theme::repolish(marked);
    }
}

bool FormFields::validate()
{
    // Marks from an earlier run go first, including those on fields that have since been hidden
    // and are skipped below.
    clearFieldErrors();
    const Field *first = nullptr;
    for (const auto &f : m_fields) {
        if (f->box->isHidden())
            continue; // a field the form does not offer now
        const QString message = check(*f);
        if (message.isEmpty())
            continue;
        // The marking is done here and not through showFieldError, which would move the focus to
        // each failing field in turn. All failures are shown, and only the first in field order
        // gets the focus after the loop.
        f->error->setText(message);
        f->error->show();
        QWidget *marked = f->date ? f->date->lineEdit() : f->input;
        marked->setProperty("invalid", true);
        Theme::repolish(marked);
        if (!first)
            first = f.get();
    }
    if (first)
        (first->date ? first->date->lineEdit() : first->input)->setFocus(Qt::OtherFocusReason);
    return first == nullptr;
}

} // namespace veldra
