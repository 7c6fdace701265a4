#pragma once

#include "register/AnimalForm.h"
#include "register/AnimalRegisterData.h"
#include "ui/FormFlow.h"
#include "ui/RegisterScreen.h"

#include <functional>

namespace veldra {

class AnimalRegister;

// The screen "Animaux": the animal register with its cards, filters and
// table; the animal form, the exit form, the deletion confirmation and the
// animal file. Self-contained: it reads its collections when it is built
// (the shell builds it anew each time the module is opened), writes only
// the animals and reports in its own screen message.
class AnimalsScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit AnimalsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    const AnimalRegisterData &data() const { return m_data; }

public slots:
    void openNewForm();
    void openEditForm(const QString &animalId);
    void openFile(const QString &animalId);
    void openExitForm(const QString &animalId);
    void reenter(const QString &animalId);
    void askDeletion(const QString &animalId);

private:
    using Operation = std::function<Outcome(const AnimalRegister &)>;

    // The animal dialog, for a new animal (editedId empty) or an edit.
    void openForm(const AnimalForm &form, const QString &editedId);
    void showCards();
    // Runs an operation of the register, unless the data on screen could not be read.
    Outcome run(const Operation &operation) const;
    // Runs a form's operation: every refusal shows in the screen message,
    // those about one field under it as well.
    Outcome runForm(const Operation &operation);
    // Reports an outcome after taking the list a done one wrote.
    Report follow();
    void take(const Outcome &outcome);

    QString m_today;
    AnimalRegisterData m_data;
};

// The module's entry point for the shell (module id "animaux").
QWidget *createAnimalsScreen(const ScreenContext &context, QWidget *parent = nullptr);
// Reads the register's collections ahead of the screen's first opening
// (while the splash screen shows), so that the store holds them ready.
void prepareAnimalsScreen(const RecordStore &store);

} // namespace veldra
