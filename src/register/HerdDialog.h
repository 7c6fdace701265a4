#pragma once

#include "core/Record.h"
#include "ui/FormDialog.h"

namespace veldra {

// The dialog that creates or edits a herd: "Nouveau troupeau" with the
// defaults, or "Modifier le troupeau" with the stored fields. Its values()
// are read with HerdForm::fromRecord.
class HerdDialog : public FormDialog
{
    Q_OBJECT
public:
    // `edited` is empty for a new herd; `herders` are the suggestions of
    // "Berger / responsable".
    HerdDialog(QWidget *host, const RecordList &farms, const QStringList &herders, const Record &edited,
               const QString &today);

    // Id of the herd being edited; empty for a new one.
    const QString &editedId() const { return m_editedId; }

private:
    QString m_editedId;
};

} // namespace veldra
