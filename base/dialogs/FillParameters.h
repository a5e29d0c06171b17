#pragma once
// CFillParameters: the area fill that the "Fill AOI" dialog chooses and the shapes carry out:
// the fill function's name, the constant colour, three upper and three lower limits and the
// colour outside the area. The default constructor sets only the name (empty); copies take
// the name and all twelve numbers. The one definition for the dialog and the shape library.
#include <cstdint>

#include "plat/mfc/cstring.h"

class CFillParameters {
public:
    CFillParameters() = default;
    CFillParameters(const CFillParameters&) = default;
    CFillParameters& operator=(const CFillParameters&) = default;
    virtual ~CFillParameters() = default;

    CString function;  // "Constant", "Majority", "Max", "Mean", "Median", "Min", "Minority", "Perimeter Mean"
    int32_t constRed = 0, constGreen = 0, constBlue = 0;
    int32_t upper[3] = {0, 0, 0};
    int32_t lower[3] = {0, 0, 0};
    int32_t outsideRed = 0, outsideGreen = 0, outsideBlue = 0;
};
