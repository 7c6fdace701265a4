#pragma once

#include "core/Record.h"
#include "ui/FieldSpec.h"
#include "ui/OverlayDialog.h"

#include <QJsonValue>

namespace veldra {

class FormFields;

// A dialog built from a list of fields in a two-column grid (FormFields),
// with "Annuler" and a submit button. Submitting first runs the built-in checks (required
// fields, numbers with minimum and step, dates); a failing field is marked,
// focused and given a short French message, and nothing is emitted.
// Otherwise submitted() is emitted and the screen either closes the dialog
// or shows its refusal (setError, or its own message) and leaves it open.
//
// Values are JSON: texts as typed (untrimmed), choices as their value,
// numbers as JSON numbers (null when left empty), dates as YYYY-MM-DD or "",
// check boxes as booleans. setValue/setValues never emit fieldChanged; only
// the user's edits do. Widgets are named "<key>Edit", "<key>Combo",
// "<key>Date", "<key>Check" by kind and their accessible name is the label.
//
//   auto *form = new FormDialog(this, {
//       FieldSpec::text(u"nom"_s, u"Nom de l’élevage"_s).withHint(u"Ex. Campement de Dakoro"_s).asRequired(),
//       FieldSpec::choice(u"eleveurId"_s, u"Éleveur responsable"_s, breeders).asRequired(),
//       FieldSpec::decimal(u"superficie"_s, u"Surface pastorale (ha)"_s).withMinimum(0).withStep(0.01),
//       FieldSpec::choice(u"statut"_s, u"Statut"_s, QStringList{u"Actif"_s, u"Inactif"_s}).asFullWidth(),
//   });
//   form->setAttribute(Qt::WA_DeleteOnClose);
//   form->setHeading(u"MODULE ÉLEVAGES"_s);
//   form->setTitle(u"Nouvel élevage"_s);
//   form->setSubmitText(u"Créer l’élevage"_s);
//   form->setValues(defaults);
//   connect(form, &FormDialog::submitted, this, [form, this] { if (save(form->values())) form->close(); });
//   form->open();
class FormDialog : public OverlayDialog
{
    Q_OBJECT
public:
    FormDialog(QWidget *host, const QList<FieldSpec> &fields);
    ~FormDialog() override;

    void setSubmitText(const QString &text);
    void setSubmitEnabled(bool enabled);
    QPushButton *submitButton() const { return m_submit; }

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
    // A hidden field keeps its value but is neither shown nor checked.
    void setFieldVisible(const QString &key, bool visible);
    bool isFieldVisible(const QString &key) const;
    // The value shows but cannot be changed (a posted amount).
    void setFieldReadOnly(const QString &key, bool readOnly);
    const QList<FieldSpec> &fields() const;
    FormFields *formFields() const { return m_form; }
    // Adds fields after the others (one per item as a count grows, so that a
    // form does not build the fields of the largest count up front); they
    // follow the others in the grid and in the tab order.
    void addFields(const QList<FieldSpec> &fields);
    // A block of the dialog's own across the grid after the fields so far
    // (FormFields::addBlock).
    void addBlock(QWidget *block);
    // Marks a field with a message and focuses it (also for screen checks).
    void showFieldError(const QString &key, const QString &message);
    QString fieldError(const QString &key) const;
    void clearFieldErrors();
    // Runs the built-in checks; true when every field passes.
    bool validate();

public slots:
    // Validates, then emits submitted() when the fields pass.
    void submit();

signals:
    void submitted();
    void fieldChanged(const QString &key);

private:
    FormFields *m_form;
    QPushButton *m_submit;
};

} // namespace veldra
