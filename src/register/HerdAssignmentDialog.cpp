/*
 * Builds the dialog that lets the user tick animals for a herd. The candidates arrive already
 * selected, and the tick count drives the button's text and state. Confirming only emits the
 * ticked ids: the dialog itself stores nothing, so the assignment is up to whoever receives the
 * signal.
 */
#include "register/HerdAssignmentDialog.h"

#include "core/Numbers.h"
#include "register/HerdAssignment.h"
#include "register/HerdDisplay.h"
#include "ui/CheckList.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

HerdAssignmentDialog::HerdAssignmentDialog(QWidget *host, const Record &herd, const RecordList &candidates,
                                           const QHash<QString, QString> &herdCodes, const QString &today)
    : OverlayDialog(host)
{
    setObjectName(u"assignmentDialog"_s);
    setHeading(u"AFFECTATION"_s);
    setTitle(u"Affecter des animaux à %1"_s.arg(valueText(herd, "code"_L1)));
    setPanelWidth(720);

    QLabel *count = Theme::label(HerdAssignment::countLine(herd, int(candidates.size())), Theme::Text::Muted);
    count->setObjectName(u"candidateCountLabel"_s);
    bodyLayout()->addWidget(count);

    if (candidates.isEmpty()) {
        QLabel *none = Theme::label(u"Aucun animal disponible. Créez des fiches dans le module Animaux."_s,
                                    Theme::Text::Body);
        none->setObjectName(u"noCandidateLabel"_s);
        bodyLayout()->addWidget(none);
    } else {
        QList<FieldChoice> entries;
        entries.reserve(candidates.size());
        for (const Record &animal : candidates)
            entries.append(
                {HerdDisplay::assignmentLine(animal, herdCodes, today), valueText(animal, "id"_L1)});
        // Created only when there are candidates; otherwise `m_list` stays null and its later uses
        // have to check for that.
        m_list = new CheckList;
        m_list->setObjectName(u"candidateList"_s);
        m_list->setAccessibleName(u"Animaux à affecter"_s);
        m_list->setEntries(entries);
        // The minimum height grows with the rows up to a cap: 3 animals give 40 + 36 × 3 = 148,
        // while 9 would give 364 and are held at 360.
        m_list->setMinimumHeight(qMin(360, 40 + 36 * int(candidates.size())));
        bodyLayout()->addWidget(m_list);
    }

    addCancelButton();
    m_assign = addButton(HerdAssignment::confirmLabel(0), Theme::Button::Primary);
    m_assign->setObjectName(u"assignButton"_s);
    // Nothing is ticked at first. Without candidates no connection enables the button again, so an
    // empty assignment cannot be requested by a click.
    m_assign->setEnabled(false);
    if (m_list) {
        connect(m_list, &CheckList::checkedChanged, this, [this](int ticked) {
            m_assign->setText(HerdAssignment::confirmLabel(ticked));
            m_assign->setAccessibleName(m_assign->text());
            m_assign->setEnabled(ticked > 0);
        });
    }
    connect(m_assign, &QPushButton::clicked, this, [this] { emit assignRequested(tickedIds()); });
}

QStringList HerdAssignmentDialog::tickedIds() const
{
    return m_list ? m_list->checkedValues() : QStringList();
}

} // namespace veldra
