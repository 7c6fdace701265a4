#pragma once

#include "register/AnimalForm.h"
#include "ui/FormDialog.h"

namespace veldra {

class AnimalRegisterData;

// The animal form: its fields, the breed suggestions, mothers, fathers and
// herds of the chosen species, and the emptying of those when the species
// changes. An empty editedId makes it the creation form.
class AnimalFormDialog : public FormDialog
{
    Q_OBJECT
public:
    AnimalFormDialog(QWidget *host, const AnimalRegisterData &data, const AnimalForm &initial,
                     const QString &editedId);

    const QString &editedId() const { return m_editedId; }
    // What the user has entered, as the save operation takes it.
    AnimalForm form() const;

private:
    void onFieldChanged(const QString &key);
    void fillSpeciesChoices();

    const AnimalRegisterData &m_data;
    QString m_editedId;
    QString m_species;
};

} // namespace veldra
