#pragma once

#include "core/GrowthChartGeometry.h"
#include "core/Record.h"

#include <QWidget>

namespace veldra {

// The growth curve of one animal: its weighings over time, drawn from
// growthChartGeometry and scaled to the width the widget gets (the height
// follows). With fewer than two usable weighings it shows a short text.
//
//   auto *chart = new GrowthChartWidget;
//   chart->setWeighings(weighingsOfOneAnimal);
class GrowthChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GrowthChartWidget(QWidget *parent = nullptr);

    void setWeighings(const RecordList &weighings);
    // Height of the drawing in units of its 640-unit width.
    void setChartHeight(double height);
    const GrowthChartGeometry &chart() const { return m_chart; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    RecordList m_weighings;
    double m_height = GrowthChartGeometry::defaultHeight;
    GrowthChartGeometry m_chart;
};

} // namespace veldra
