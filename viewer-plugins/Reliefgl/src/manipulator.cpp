// Mouse manipulators: linear maps of the drag offset bound to view operations.
#include "reliefgl/manipulator.h"

#include <boost/bind/bind.hpp>

namespace lib3d {

// Turns a mouse drag into view operations: move() takes the offset from the press point, maps each
// axis linearly and hands the results to the bound callbacks.
double point_x(const CPoint& p) {
    return double(p.x);
}
double point_y(const CPoint& p) {
    return double(p.y);
}
double linear(double v, double a, double b) {
    return v * a + b;
}

namespace {
void ignore_one(double) {}
void ignore_two(double, double) {}
}  // namespace

Manipulator::~Manipulator() {
    on_xy.clear();
    on_y.clear();
    on_x.clear();
    map_y.clear();
    map_x.clear();
}

void Manipulator::move(const CPoint& point) {
    // Offsets wrap as 32-bit integers, as the window's client coordinates do.
    const CPoint offset(int(unsigned(point.x) - unsigned(origin.x)),
                        int(unsigned(point.y) - unsigned(origin.y)));
    // With scale 0.5 and offset 10, a drag of 20 pixels gives 20 * 0.5 + 10 = 20.
    const double x = map_x(offset);
    const double y = map_y(offset);
    on_x(x);
    on_y(y);
    on_xy(x, y);
}

Manipulator* make_manipulator(const CPoint& press, double scale_x, double offset_x, double scale_y,
                              double offset_y) {
    using namespace boost::placeholders;
    // The caller takes ownership of the returned object.
    auto* m = new Manipulator;
    m->origin = press;
    m->map_x = boost::bind(&linear, boost::bind(&point_x, _1), scale_x, offset_x);
    m->map_y = boost::bind(&linear, boost::bind(&point_y, _1), scale_y, offset_y);
    // move() calls all three callbacks, and an empty boost::function throws when called, so unused
    // ones need these do-nothing defaults.
    m->on_x = &ignore_one;
    m->on_y = &ignore_one;
    m->on_xy = &ignore_two;
    return m;
}

}  // namespace lib3d
