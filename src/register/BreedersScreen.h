#pragma once

#include "register/RegistryView.h"
#include "ui/ScreenContext.h"

#include <QWidget>

namespace veldra {

class RegisterPage;

// The hosted screen "Éleveurs" (module `eleveurs`): the breeder register of
// the shell with its four cards, search and status filter. It follows the
// shell's list, so a breeder saved from the dashboard shows at once.
class BreedersScreen : public QWidget
{
    Q_OBJECT
public:
    BreedersScreen(const ScreenContext &context, QWidget *parent = nullptr);

    RegisterPage *page() const { return m_page; }

public slots:
    void openNewForm();
    void openEditForm(const QString &breederId);

private:
    void reload();
    void applyFilters();
    void onAction(const QString &action, const QString &breederId);

    ScreenContext m_context;
    RegisterPage *m_page;
    RegistryView m_view;
};

QWidget *createBreedersScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
