#pragma once

#include <QFrame>
#include <QHash>
#include <QList>

class QLabel;
class QScrollArea;

namespace veldra {

class MenuButton;

// The left column of the frame: brand, active structure, the menu of the
// modules in catalogue order, and the version.
class Sidebar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int Width = 286;
    static constexpr int NarrowWidth = 245;
    static constexpr int NarrowBelow = 1150; // window width under which the sidebar narrows

    explicit Sidebar(QWidget *parent = nullptr);

    void setStructureName(const QString &name);
    QString structureName() const;
    void setActiveModule(const QString &id);
    QString activeModule() const { return m_active; }
    // Number of alerts to follow on the "alertes" entry; 0 hides the badge.
    void setAlertCount(int count);
    MenuButton *button(const QString &id) const { return m_buttons.value(id); }
    // Puts the keyboard on the active module's entry (the first without one).
    void focusMenu();

Q_SIGNALS:
    void moduleChosen(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_structure;
    QScrollArea *m_scroll;
    QHash<QString, MenuButton *> m_buttons;
    QList<MenuButton *> m_order; // catalogue order
    QString m_active;
};

} // namespace veldra
