#pragma once

#include "core/ModuleCatalogue.h"

#include <QAbstractButton>

namespace veldra {

// One entry of the module menu: icon, label in bold, description in small
// type, highlighted when active, with an optional count badge.
class MenuButton : public QAbstractButton
{
    Q_OBJECT
public:
    MenuButton(const ModuleEntry &entry, QWidget *parent = nullptr);

    const QString &moduleId() const { return m_entry.id; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // 0 hides the badge.
    void setBadge(int count, const QString &accessibleText = {});
    int badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateAccessibleName();

    ModuleEntry m_entry;
    bool m_active = false;
    bool m_hover = false;
    int m_badge = 0;
    QString m_badgeText;
};

} // namespace veldra
