#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace veldra {

struct StructureProfile;

// The band above the active screen: greeting of the person in charge, the
// structure's line and the help button.
class TopBar : public QFrame
{
    Q_OBJECT
public:
    explicit TopBar(QWidget *parent = nullptr);

    void setProfile(const StructureProfile &profile);
    QString greeting() const;
    QString line() const;

Q_SIGNALS:
    void helpRequested();

private:
    QLabel *m_greeting;
    QLabel *m_line;
};

} // namespace veldra
