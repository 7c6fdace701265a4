#pragma once

#include <QFrame>

class QLabel;

namespace veldra {

// A small light panel with a label and a value, optionally a second line
// (settings tiles, the cards of the animal file).
//
//   new Tile(u"Région"_s, profile.region.isEmpty() ? u"Non renseigné"_s : profile.region);
//   auto *t = new Tile(u"Dernier poids"_s, u"312,5 kg"_s);
//   t->setDetail(u"GMQ récent : 640 g/j"_s);
class Tile : public QFrame
{
    Q_OBJECT
public:
    explicit Tile(const QString &label = {}, const QString &value = {}, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    void setDetail(const QString &detail);
    QString label() const;
    QString value() const;
    QString detail() const;

private:
    void updateAccessibleName();

    QLabel *m_label;
    QLabel *m_value;
    QLabel *m_detail;
};

} // namespace veldra
