/*
 * Measures straight-line distance in double, so coordinate differences cannot overflow int.
 */
#include "gw/gwgeom.h"

#include <cmath>

double GwPoint::distance(const GwPoint& o) const
{
    return std::hypot(double(o.x_) - x_, double(o.y_) - y_);
}
