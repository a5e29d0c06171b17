#pragma once
// Typed views of a block of rows held in a caller's buffer: the generic geocoding paths
// reach pixels of any type through one interface (one virtual call per access).
//
// A view keeps the address of the caller's pointer to the first element (the holder) and
// reads it at every access, so it follows a buffer that the caller reallocates; it owns no
// pixels. Rows follow one another without gaps; element (x, y) is number y * width + x.
//
// GetValue samples bilinearly at (x, y) with 0 <= x <= width and 0 <= y <= height; a
// coordinate equal to the size counts as the last element, and neighbours beyond the last
// column or row repeat the edge element. SetValue and SetComplexValue store with saturation
// at the element type's range (NaN stores 0 in integer types); a real view stores a complex
// value by its magnitude, a complex view ignores SetValue. CreateData gives no view for the
// unsigned complex codes 11, 13, 15 and codes outside 1-16.
#include <complex>
#include <cstdint>
#include <memory>

#include "RDPPixelTypes.h"

namespace RasterBlock {

class IData {
public:
    virtual ~IData() = default;
    virtual std::complex<double> GetValue(double x, double y) const = 0;
    virtual void SetValue(int x, int y, double value) = 0;
    virtual void SetComplexValue(int x, int y, const double value[2]) = 0;
    virtual double GetAbs(int x, int y) const = 0;
    virtual void* GetData() const = 0;
};

std::unique_ptr<IData> CreateData(void* const* holder, int width, int height, int type);

}  // namespace RasterBlock
