#pragma once

#include "register/AnimalForm.h"
#include "register/AnimalOutcome.h"
#include "register/AnimalRegisterData.h"
#include "ui/ScreenContext.h"

#include <QWidget>

#include <functional>

namespace veldra {

class AnimalRegister;
class RegisterPage;

// The screen "Animaux": the animal register with its cards, filters and
// table; the animal form, the exit form, the deletion confirmation and the
// animal file. Self-contained: it reads its collections when it is built
// (the shell builds it anew each time the module is opened), writes only
// the animals and reports in its own screen message.
class AnimalsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AnimalsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    RegisterPage *page() const { return m_page; }
    const AnimalRegisterData &data() const { return *m_data; }

public slots:
    void openNewForm();
    void openEditForm(const QString &animalId);
    void openFile(const QString &animalId);
    void openExitForm(const QString &animalId);
    void reenter(const QString &animalId);
    void askDeletion(const QString &animalId);

private:
    void setUpPage();
    // The animal dialog, for a new animal (editedId empty) or an edit.
    void openForm(const AnimalForm &form, const QString &editedId);
    void onAction(const QString &actionId, const QString &animalId);
    void refresh();
    void updateIndicators();
    // Shows the outcome; a saved list replaces the screen's list.
    void showOutcome(const AnimalOutcome &outcome);
    // Runs an operation of the register, unless the data on screen could not be read.
    AnimalOutcome run(const std::function<AnimalOutcome(const AnimalRegister &)> &operation) const;

    ScreenContext m_context;
    QString m_today;
    std::shared_ptr<AnimalRegisterData> m_data;
    RegisterPage *m_page;
};

// The module's entry point for the shell (module id "animaux").
QWidget *createAnimalsScreen(const ScreenContext &context, QWidget *parent = nullptr);
// Reads the register's collections ahead of the screen's first opening
// (while the splash screen shows), so that the store holds them ready.
void prepareAnimalsScreen(const RecordStore &store);

} // namespace veldra
