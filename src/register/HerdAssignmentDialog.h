#pragma once

#include "core/Record.h"
#include "ui/OverlayDialog.h"

#include <QHash>

class QPushButton;

namespace veldra {

class CheckList;

// "Affecter des animaux à {code}": the candidates with a check box each and
// the button "Affecter {n} animal(aux)", enabled once one is ticked.
class HerdAssignmentDialog : public OverlayDialog
{
    Q_OBJECT
public:
    // `herdCodes` maps herd ids to codes, for "actuellement : …".
    HerdAssignmentDialog(QWidget *host, const Record &herd, const RecordList &candidates,
                         const QHash<QString, QString> &herdCodes, const QString &today);

    QStringList tickedIds() const;
    CheckList *candidateList() const { return m_list; }
    QPushButton *assignButton() const { return m_assign; }

signals:
    void assignRequested(const QStringList &animalIds);

private:
    CheckList *m_list = nullptr;
    QPushButton *m_assign = nullptr;
};

} // namespace veldra
