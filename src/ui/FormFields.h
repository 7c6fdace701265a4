#pragma once

#include "core/Record.h"
#include "ui/FieldSpec.h"

#include <QJsonValue>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;

namespace veldra {

// The fields of a form in a two-column grid, built from their declarations:
// each label (with a star when required), its input and the short message
// shown under it by the built-in checks (required fields, numbers with
// minimum and step, dates). A dialog (FormDialog) or a form on a page
// (PageForm) holds them and adds its buttons.
//
// Values are JSON: texts as typed (untrimmed), choices as their value,
// numbers as JSON numbers (null when left empty), dates as YYYY-MM-DD or "",
// check boxes as booleans. setValue/setValues never emit fieldChanged; only
// the user's edits do. Widgets are named "<key>Edit", "<key>Combo",
// "<key>Date", "<key>Check" by kind and their accessible name is the label.
class FormFields : public QWidget
{
    Q_OBJECT
public:
    explicit FormFields(const QList<FieldSpec> &fields, QWidget *parent = nullptr);
    ~FormFields() override;

    QJsonValue value(const QString &key) const;
    // A choice value that is not among the entries is added as an entry
    // showing the value itself, so that saving never changes it silently.
    void setValue(const QString &key, const QJsonValue &value);
    // Every field's value, in the order of the fields.
    Record values() const;
    // Sets the fields named in the object; others keep their value.
    void setValues(const Record &values);
    // Replaces the entries of a drop-down; the current value is kept when
    // still offered, otherwise the first entry is chosen.
    void setChoices(const QString &key, const QList<FieldChoice> &choices);
    // The same with the entries of a long list read when shown, after the
    // given ones.
    void setChoices(const QString &key, const QList<FieldChoice> &first, const ChoiceRows &rows);
    void setSuggestions(const QString &key, const QStringList &suggestions);

    QWidget *fieldWidget(const QString &key) const;
    // The widget of the last field that takes the keyboard (a date's typing
    // field), for the tab order of what follows; null without fields.
    QWidget *lastInput() const;
    // A hidden field keeps its value but is neither shown nor checked.
    void setFieldVisible(const QString &key, bool visible);
    bool isFieldVisible(const QString &key) const;
    // The value shows but cannot be changed (a posted amount).
    void setFieldReadOnly(const QString &key, bool readOnly);
    const QList<FieldSpec> &fields() const { return m_specs; }
    // Adds fields after the others (one per item as a count grows, so that a
    // form does not build the fields of the largest count up front); they
    // follow the others in the grid and in the tab order.
    void addFields(const QList<FieldSpec> &fields);
    // A block of the form's own across both columns after the fields so far
    // (a list of tick boxes, a heading); fields added later go under it.
    // The block does not enter the tab order by itself.
    void addBlock(QWidget *block);
    // Marks a field with a message and focuses it (also for screen checks).
    void showFieldError(const QString &key, const QString &message);
    QString fieldError(const QString &key) const;
    void clearFieldErrors();
    // Runs the built-in checks on the shown fields; true when every one
    // passes, else the first failing field has the focus.
    bool validate();

signals:
    void fieldChanged(const QString &key);
    // Enter in a one-line field or a date.
    void submitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field;
    void addField(const FieldSpec &declared);
    QString check(const Field &field) const;
    void onEdited(const QString &key);
    const Field *find(const QString &key) const;

    QList<FieldSpec> m_specs;
    std::vector<std::unique_ptr<Field>> m_fields;
    QGridLayout *m_grid;
    bool m_updating = false;
    // Where the next field goes in the grid, and where the previous one went.
    int m_row = 0;
    int m_column = 0;
    int m_placedRow = 0;
    int m_placedColumn = 0;
    int m_placedSpan = 1;
};

} // namespace veldra
