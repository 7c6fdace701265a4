/*
 * Edits the structure's profile through a generic form whose fields are matched by key. The
 * constructor loads the shell's profile into the form, then each change is copied straight back to
 * the shell, so that views of the profile follow the typing. Submitting therefore passes no
 * values: save() only asks the shell to store what it already holds.
 */
#include "app/StructureDialog.h"

#include "core/ShellState.h"

#include <QJsonObject>

namespace veldra {

namespace {

// These keys are repeated in setValues() and in the fieldChanged handler; a renamed key must
// change in all three places.
QList<FieldSpec> structureFields()
{
    return {
        FieldSpec::text(QStringLiteral("nom"), QStringLiteral("Nom de la structure")).asRequired(),
        FieldSpec::choice(QStringLiteral("type"), QStringLiteral("Type"), StructureProfile::types()),
        FieldSpec::text(QStringLiteral("region"), QStringLiteral("Région")),
        FieldSpec::text(QStringLiteral("commune"), QStringLiteral("Commune")),
        FieldSpec::text(QStringLiteral("responsable"), QStringLiteral("Responsable principal")).asFullWidth(),
    };
}

} // namespace

StructureDialog::StructureDialog(QWidget *host, ShellState &shell,
                                 std::function<void(const QString &)> notify)
    : FormDialog(host, structureFields())
    , m_shell(shell)
    , m_notify(std::move(notify))
{
    setObjectName(QStringLiteral("structureDialog"));
    setHeading(QStringLiteral("CONFIGURATION"));
    setTitle(QStringLiteral("Votre structure"));
    setSubmitText(QStringLiteral("Enregistrer"));
    const StructureProfile &profile = shell.profile();
    setValues(QJsonObject{{QStringLiteral("nom"), profile.nom},
                          {QStringLiteral("type"), profile.type},
                          {QStringLiteral("region"), profile.region},
                          {QStringLiteral("commune"), profile.commune},
                          {QStringLiteral("responsable"), profile.responsable}});
    // Connected after setValues(), so loading the form cannot write back into the profile. The
    // handler starts from a copy of the current profile, which keeps whatever the form does not
    // show.
    connect(this, &FormDialog::fieldChanged, this, [this] {
        StructureProfile edited = m_shell.profile();
        edited.nom = value(QStringLiteral("nom")).toString();
        edited.type = value(QStringLiteral("type")).toString();
        edited.region = value(QStringLiteral("region")).toString();
        edited.commune = value(QStringLiteral("commune")).toString();
        edited.responsable = value(QStringLiteral("responsable")).toString();
        m_shell.setProfile(edited);
    });
    connect(this, &FormDialog::submitted, this, &StructureDialog::save);
}

void StructureDialog::save()
{
    if (!m_shell.saveProfile()) {
        // On failure the dialog stays open with its values, so the user can submit again.
        setError(QStringLiteral("Erreur : impossible de sauvegarder."));
        return;
    }
    close();
    // The callback is optional, and is reached only after a successful save.
    if (m_notify)
        m_notify(QStringLiteral("Configuration de la structure enregistrée"));
}

} // namespace veldra
