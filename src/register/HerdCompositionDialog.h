#pragma once

#include "core/Record.h"
#include "ui/OverlayDialog.h"

namespace veldra {

// "Composition" of one herd: four tiles (effectif, femelles, mâles, jeunes)
// and the table of its present members.
class HerdCompositionDialog : public OverlayDialog
{
    Q_OBJECT
public:
    HerdCompositionDialog(QWidget *host, const Record &herd, const RecordList &animals, const QString &today);
};

} // namespace veldra
