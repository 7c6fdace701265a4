#pragma once

#include "ui/Theme.h"

#include <QFrame>

class QLabel;

namespace veldra {

// The message box of a self-contained screen: shows a success or error text
// until the user clicks it or a new message replaces it. Hidden when empty.
//
//   m_message->showMessage(u"Troupeau enregistré."_s);
//   m_message->showMessage(u"Erreur : impossible de sauvegarder."_s, Tone::Danger);
class ScreenMessage : public QFrame
{
    Q_OBJECT
public:
    explicit ScreenMessage(QWidget *parent = nullptr);

    void showMessage(const QString &text, Tone tone = Tone::Success);
    QString text() const;
    Tone tone() const { return m_tone; }

public slots:
    void dismiss();

signals:
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_close;
    Tone m_tone = Tone::Success;
};

} // namespace veldra
