#pragma once

#include "operations/EquipmentData.h"
#include "operations/EquipmentIndicators.h"
#include "ui/RegisterScreen.h"

class QPushButton;

namespace veldra {

class HistorySection;
class PageForm;
class Section;

// The screen "Équipements" (module `equipements`): the figures of the park,
// the equipment form on the page (adding, or editing the equipment chosen
// with "Modifier"), the register of equipment filtered by condition and
// search, the maintenance form and the maintenance history, oldest first.
// Self-contained: it reads the equipment and the maintenance log when it is
// built, writes them through EquipmentRegister and reports in its own screen
// message. Rows are addressed by `code`.
class EquipmentScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit EquipmentScreen(const ScreenContext &context, QWidget *parent = nullptr);

    const EquipmentData &data() const { return m_data; }
    const EquipmentIndicators &figures() const { return m_figures; }
    PageForm *equipmentForm() const { return m_equipmentForm; }
    PageForm *maintenanceForm() const { return m_maintenanceForm; }
    Section *registerSection() const { return m_registerSection; }
    HistorySection *history() const { return m_history; }
    // The code of the equipment being edited; empty while adding.
    const QString &editedCode() const { return m_editedCode; }

public slots:
    // "Modifier": the form takes the record and the page goes to its top.
    void editEquipment(const QString &code);
    // "Annuler la modification".
    void cancelEdit();
    void saveEquipment();
    void recordMaintenance();

private:
    void setEditing(const QString &code);
    void showFigures();
    void showCounts();
    void offerEquipment();
    void setTabOrder();

    EquipmentData m_data;
    EquipmentIndicators m_figures;
    QString m_editedCode;
    PageForm *m_equipmentForm;
    QPushButton *m_cancelEdit;
    Section *m_registerSection;
    PageForm *m_maintenanceForm;
    HistorySection *m_history;
};

// The module's entry point for the shell (module id "equipements").
QWidget *createEquipmentScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
