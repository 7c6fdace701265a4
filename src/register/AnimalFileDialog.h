#pragma once

#include "register/AnimalFile.h"
#include "ui/OverlayDialog.h"

namespace veldra {

// The wide dialog of one animal's file. Its genealogy buttons ask for the
// file of a parent or descendant; "Modifier la fiche" asks for the edit form.
// The screen decides what to open.
class AnimalFileDialog : public OverlayDialog
{
    Q_OBJECT
public:
    AnimalFileDialog(QWidget *host, const AnimalFile &file);

    const QString &animalId() const { return m_animalId; }

signals:
    void animalRequested(const QString &animalId);
    void editRequested(const QString &animalId);

private:
    QWidget *identificationBox(const AnimalFile &file);
    QWidget *genealogyBox(const AnimalFile &file);
    QWidget *linkButton(const AnimalFile::Link &link, const QString &objectName);

    QString m_animalId;
};

} // namespace veldra
