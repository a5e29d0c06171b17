#pragma once
// Axis arithmetic of the graph windows: tick label formats, tick steps, decibels and the
// mapping between data values and pixels of a plot rectangle.
#include <string>

// printf format for the tick labels of a range a..b cut into `divisions` steps. Empty only
// when no format suits; callers then print with "%g".
std::string MakeTickFormat(double a, double b, int divisions = 30);
// A step of 1, 2 or 5 times a power of ten not below range / count.
double NiceStep(double range, int count);
// 20 log10(v / r) with negative v taken as 1e-6; 0 when v is 0 or r is not positive.
double ToDecibel(double v, double r);

// Pixel of a value on a plot axis from p0 (value v0) to p1 (value v1); 0 on a flat range.
int ValueToPixelX(double x, int left, int right, double x0, double x1);
int ValueToPixelY(double y, int top, int bottom, double y0, double y1);
// Data value at a pixel; v0 when the plot extent is empty.
double PixelToValueX(int px, int left, int right, double x0, double x1);
double PixelToValueY(int py, int top, int bottom, double y0, double y1);
