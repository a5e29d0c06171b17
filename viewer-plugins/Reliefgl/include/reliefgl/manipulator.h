#pragma once
// A mouse manipulator of the relief view: made when a button goes down, it maps every later
// mouse position, as an offset from the press point, through two linear functions into a
// pair of numbers and hands them to the callbacks bound at creation (the view's pan,
// rotation or cursor pick). The view owns at most one, from a press to its release.
//
// move() calls on_x, on_y and on_xy in that order; an empty function object raises
// boost::bad_function_call. make_manipulator sets all five, the callbacks doing nothing.
#include <boost/function.hpp>

#include "plat/mfc/geometry.h"

namespace lib3d {

double point_x(const CPoint& p);
double point_y(const CPoint& p);
double linear(double v, double a, double b);

class Manipulator {
public:
    Manipulator() = default;
    Manipulator(const Manipulator&) = delete;
    Manipulator& operator=(const Manipulator&) = delete;
    ~Manipulator();

    void set_on_xy(boost::function2<void, double, double> f) { on_xy = std::move(f); }
    void move(const CPoint& point);

    CPoint origin;
    boost::function1<double, const CPoint&> map_x;
    boost::function1<double, const CPoint&> map_y;
    boost::function1<void, double> on_x;
    boost::function1<void, double> on_y;
    boost::function2<void, double, double> on_xy;
};

// A manipulator mapping the offset to (scale_x * dx + offset_x, scale_y * dy + offset_y).
Manipulator* make_manipulator(const CPoint& press, double scale_x, double offset_x, double scale_y,
                              double offset_y);

}  // namespace lib3d
