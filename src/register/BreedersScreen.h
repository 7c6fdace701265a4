#pragma once

#include "ui/RegisterScreen.h"

namespace veldra {

// The hosted screen "Éleveurs" (module `eleveurs`): the breeder register of
// the shell with its four cards, search and status filter. It follows the
// shell's list, so a breeder saved from the dashboard shows at once.
class BreedersScreen : public RegisterScreen
{
    Q_OBJECT
public:
    BreedersScreen(const ScreenContext &context, QWidget *parent = nullptr);

public slots:
    void openNewForm();
    void openEditForm(const QString &breederId);

private:
    void reload();
};

QWidget *createBreedersScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
