#pragma once

#include "ui/FieldChoice.h"

#include <optional>

namespace veldra {

// The declaration of one form field; FormDialog builds the widgets.
//
//   FieldSpec::text(u"nom"_s, u"Nom de l’élevage"_s).withHint(u"Ex. Campement de Dakoro"_s).asRequired()
//   FieldSpec::choice(u"eleveurId"_s, u"Éleveur responsable"_s, breederChoices).asRequired()
//   FieldSpec::decimal(u"superficie"_s, u"Surface pastorale (ha)"_s).withMinimum(0).withStep(0.01)
//   FieldSpec::integer(u"nbNes"_s, u"Nombre de nés"_s).withMinimum(1).withMaximum(20)
//   FieldSpec::date(u"dateNaissance"_s, u"Date de naissance"_s).withMaximumDate(today())
//   FieldSpec::multiLine(u"observations"_s, u"Observations"_s).withHint(u"Facultatif"_s).asFullWidth()
struct FieldSpec
{
    enum class Kind {
        Text, // single line (widget "<key>Edit")
        Suggest, // single line with a list of suggestions (editable combo "<key>Combo")
        Choice, // drop-down of FieldChoice ("<key>Combo")
        Date, // JJ/MM/AAAA with a calendar, may be empty ("<key>Date")
        Integer, // whole number ("<key>Edit")
        Decimal, // decimal number ("<key>Edit")
        Check, // check box, value true/false ("<key>Check")
        MultiLine, // several lines ("<key>Edit")
    };

    QString key;
    QString label;
    Kind kind = Kind::Text;
    QList<FieldChoice> choices;
    QStringList suggestions;
    QString hint; // placeholder text
    bool required = false; // marked with a star; the built-in check refuses an empty value
    bool emptyLeftToRules = false; // required, but the module's rules refuse an empty value instead
    bool fullWidth = false;
    bool sharesPreviousPlace = false; // shares the previous field's place; one of them is shown at a time
    std::optional<double> minimum;
    std::optional<double> maximum; // numbers: largest accepted value
    double step = 0; // numbers: values must be minimum (or 0) plus a multiple of it; 0: any
    QString maximumDate; // dates: latest accepted day, YYYY-MM-DD

    static FieldSpec text(const QString &key, const QString &label) { return make(key, label, Kind::Text); }
    static FieldSpec suggest(const QString &key, const QString &label, const QStringList &suggestions = {})
    {
        FieldSpec f = make(key, label, Kind::Suggest);
        f.suggestions = suggestions;
        return f;
    }
    static FieldSpec choice(const QString &key, const QString &label, const QList<FieldChoice> &choices)
    {
        FieldSpec f = make(key, label, Kind::Choice);
        f.choices = choices;
        return f;
    }
    static FieldSpec choice(const QString &key, const QString &label, const QStringList &texts)
    {
        return choice(key, label, FieldChoice::fromTexts(texts));
    }
    static FieldSpec date(const QString &key, const QString &label) { return make(key, label, Kind::Date); }
    static FieldSpec integer(const QString &key, const QString &label)
    {
        FieldSpec f = make(key, label, Kind::Integer);
        f.step = 1;
        return f;
    }
    static FieldSpec decimal(const QString &key, const QString &label)
    {
        return make(key, label, Kind::Decimal);
    }
    static FieldSpec check(const QString &key, const QString &label) { return make(key, label, Kind::Check); }
    static FieldSpec multiLine(const QString &key, const QString &label)
    {
        return make(key, label, Kind::MultiLine);
    }

    FieldSpec withHint(const QString &text) const
    {
        return with([&](FieldSpec &f) { f.hint = text; });
    }
    FieldSpec asRequired(bool on = true) const
    {
        return with([&](FieldSpec &f) { f.required = on; });
    }
    // Marked required like asRequired(), but an empty value passes the
    // built-in check: the module's rules refuse it with their own text,
    // shown under the field (Outcome::refusal(message, key)).
    FieldSpec asRequiredByRules() const
    {
        return with([](FieldSpec &f) {
            f.required = true;
            f.emptyLeftToRules = true;
        });
    }
    // Put where the previous field is: the form shows one or the other
    // (FormDialog::setFieldVisible), as "Animal" or "Troupeau" by target.
    FieldSpec inPlaceOfPrevious() const
    {
        return with([](FieldSpec &f) { f.sharesPreviousPlace = true; });
    }
    FieldSpec asFullWidth(bool on = true) const
    {
        return with([&](FieldSpec &f) { f.fullWidth = on; });
    }
    FieldSpec withMinimum(double value) const
    {
        return with([&](FieldSpec &f) { f.minimum = value; });
    }
    FieldSpec withMaximum(double value) const
    {
        return with([&](FieldSpec &f) { f.maximum = value; });
    }
    FieldSpec withStep(double value) const
    {
        return with([&](FieldSpec &f) { f.step = value; });
    }
    FieldSpec withMaximumDate(const QString &isoDate) const
    {
        return with([&](FieldSpec &f) { f.maximumDate = isoDate; });
    }

private:
    static FieldSpec make(const QString &key, const QString &label, Kind kind)
    {
        FieldSpec f;
        f.key = key;
        f.label = label;
        f.kind = kind;
        return f;
    }
    template <typename F> FieldSpec with(F change) const
    {
        FieldSpec f = *this;
        change(f);
        return f;
    }
};

} // namespace veldra
