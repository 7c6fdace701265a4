#pragma once

#include "register/RegistryNames.h"
#include "ui/RegisterScreen.h"

#include <QHash>

namespace veldra {

// The hosted screen "Élevages" (module `elevages`): the farm register of the
// shell with its breeder, area and head count. It follows the shell's farms,
// breeders and animals, so a change made elsewhere shows at once.
class FarmsScreen : public RegisterScreen
{
    Q_OBJECT
public:
    FarmsScreen(const ScreenContext &context, QWidget *parent = nullptr);

public slots:
    void openNewForm();
    void openEditForm(const QString &farmId);

private:
    void reload();
    void onEmptyButton();

    // Read by the cells and the search; made again at each reload.
    RegistryNames m_names;
    QHash<QString, int> m_heads;
};

QWidget *createFarmsScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
