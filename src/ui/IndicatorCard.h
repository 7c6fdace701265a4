#pragma once

#include <QFrame>

class QLabel;

namespace veldra {

// One indicator: label, large value, small caption.
//
//   auto *c = new IndicatorCard(u"Total"_s, u"fiches enregistrées"_s);
//   c->setValue(formatNumber(n));
class IndicatorCard : public QFrame
{
    Q_OBJECT
public:
    explicit IndicatorCard(const QString &label = {}, const QString &caption = {}, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    void setCaption(const QString &caption);
    // The label and the caption on as many lines as they need; the card then takes the
    // height its row gives it.
    void setCaptionWrap(bool wrap);
    QString label() const;
    QString value() const;
    QString caption() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitValue();
    void updateAccessibleName();

    QLabel *m_label;
    QLabel *m_value;
    QLabel *m_caption;
};

} // namespace veldra
