// Private to the kit: the Qt side of a drawing device, shared by the screen's and the printer's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <memory>
#include <string>

class GwDrawWidget;
class QPaintDevice;

struct GwDCImpl
{
    GwDrawWidget* target = nullptr;
    QPaintDevice* device = nullptr;
    QColor fg = Qt::black, bg = Qt::white;
    int lineWidth = 1, lineStyle = 0;
    QFont font;
    std::string fontName;
    std::unique_ptr<QPainter> painter;
    int locks = 0;

    // world coordinates
    bool world = false;
    bool yTurned = false;
    double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    double scale = 1; // device units per world unit
    int align = 17;
    // drawing is cut to this device rectangle while clipped is set
    bool clipped = false;
    QRect clip;

    QPaintDevice* dev();
    QPainter& p();
    void done();

    QPointF map(double x, double y) const
    {
        if (!world)
            return QPointF(x, y);
        double dy = yTurned ? (wy1 - y) : (y - wy0);
        return QPointF((x - wx0) * scale, dy * scale);
    }
    // a length in world units on the device
    double len(double v) const { return world ? v * scale : v; }
};
