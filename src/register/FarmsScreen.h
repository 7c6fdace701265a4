#pragma once

#include "register/RegistryNames.h"
#include "register/RegistryView.h"
#include "ui/ScreenContext.h"

#include <QHash>
#include <QWidget>

namespace veldra {

class RegisterPage;

// The hosted screen "Élevages" (module `elevages`): the farm register of the
// shell with its breeder, area and head count. It follows the shell's farms,
// breeders and animals, so a change made elsewhere shows at once.
class FarmsScreen : public QWidget
{
    Q_OBJECT
public:
    FarmsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    RegisterPage *page() const { return m_page; }

public slots:
    void openNewForm();
    void openEditForm(const QString &farmId);

private:
    void reload();
    void applyFilters();
    void updateEmptyWording();
    void onAction(const QString &action, const QString &farmId);
    void onEmptyButton();

    ScreenContext m_context;
    RegisterPage *m_page;
    RegistryView m_view;
    RegistryNames m_names;
    QHash<QString, int> m_heads;
};

QWidget *createFarmsScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
