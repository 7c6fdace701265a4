#pragma once

#include "core/Record.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

namespace veldra {

// One weighing on the growth chart: its point, and the texts drawn above it
// (the weight) and at the foot of the chart (the date).
struct GrowthChartPoint
{
    QPointF position;
    QString weightLabel; // "{weight} kg"
    QPointF weightLabelAnchor; // centre of the text's baseline
    QString dateLabel; // DD/MM/YYYY
    QPointF dateLabelAnchor;
};

// The growth chart of one animal in drawing units: 640 wide and `height`
// high, scaled by the widget to the width it gets. Points follow the dates
// from left to right and the weights from bottom to top.
struct GrowthChartGeometry
{
    static constexpr double width = 640;
    static constexpr double margin = 38;
    static constexpr double defaultHeight = 170;

    double height = defaultHeight;
    QLineF baseLine;
    QList<GrowthChartPoint> points; // date order

    // Fewer than two usable weighings: nothing is drawn, the text is shown instead.
    bool drawable() const { return points.size() >= 2; }
    static QString notEnoughText();
};

// Geometry of the chart for one animal's weighings (any order). Weighings
// without a positive number as weight or without a real date are left out.
GrowthChartGeometry growthChartGeometry(const RecordList &weighings,
                                        double height = GrowthChartGeometry::defaultHeight);

} // namespace veldra
