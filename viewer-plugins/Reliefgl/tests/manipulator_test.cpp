// Manipulators: the linear maps of the drag offset and the order of the callbacks.
#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "reliefgl/manipulator.h"

using namespace lib3d;

// With offset (3, -2), x is 2 * 3 + 1 = 7 and y is -3 * -2 + 5 = 11. The single-axis callbacks
// must run before the joint one.
TEST(Manipulator, MapsTheOffsetLinearlyAndCallsInOrder) {
    std::unique_ptr<Manipulator> m(make_manipulator(CPoint(10, 20), 2, 1, -3, 5));
    std::vector<std::string> calls;
    m->on_x = [&](double x) { calls.push_back("x " + std::to_string(int(x))); };
    m->on_y = [&](double y) { calls.push_back("y " + std::to_string(int(y))); };
    m->set_on_xy([&](double x, double y) {
        calls.push_back("xy " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    });
    m->move(CPoint(13, 18));  // offset (3, -2)
    EXPECT_EQ(calls, (std::vector<std::string>{"x 7", "y 11", "xy 7 11"}));
    calls.clear();
    m->move(CPoint(10, 20));  // no offset: the two offsets themselves
    EXPECT_EQ(calls.back(), "xy 1 5");
}

// make_manipulator must fill in all three callbacks, since calling an empty boost::function
// throws.
TEST(Manipulator, FreshManipulatorCallsNothingHarmful) {
    std::unique_ptr<Manipulator> m(make_manipulator(CPoint(0, 0), 1, 0, 1, 0));
    EXPECT_NO_THROW(m->move(CPoint(4, 4)));
}

// A default-constructed Manipulator has empty callbacks. Clearing just one of a made manipulator's
// callbacks is enough to make move throw.
TEST(Manipulator, EmptyFunctionRaises) {
    Manipulator empty;
    EXPECT_THROW(empty.move(CPoint(1, 1)), boost::bad_function_call);
    std::unique_ptr<Manipulator> m(make_manipulator(CPoint(0, 0), 1, 0, 1, 0));
    m->on_y.clear();
    EXPECT_THROW(m->move(CPoint(1, 1)), boost::bad_function_call);
}

// INT_MAX - INT_MIN is 4294967295, which wraps to -1 in 32 bits. The result must not be computed
// in a wider type.
TEST(Manipulator, OffsetsWrapAsThirtyTwoBitIntegers) {
    std::unique_ptr<Manipulator> m(make_manipulator(CPoint(INT_MIN, 0), 1, 0, 1, 0));
    double got = 0;
    m->set_on_xy([&](double x, double) { got = x; });
    m->move(CPoint(INT_MAX, 0));
    EXPECT_EQ(got, -1.0);
}
