// Rows of a layer as doubles, and the 200 x 200 byte preview stretched by the layer's
// statistics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "MeterInfo.h"
#include "RDPExceptConvert.h"
#include "RDPLayer.h"
#include "raster/pixel/PixelTypeTraits.h"

using pixtype::DispatchComponent;
using pixtype::FromDouble;
using pixtype::Load;
using pixtype::Store;
using pixtype::Truncate;

namespace {

constexpr int kSide = kRDPPreviewSide;
constexpr double kPhaseToByte = 40.58451048843331;  // 255 / (2 pi)

// Offset of the chosen component inside a pixel: the imaginary part for component 2 of a
// complex type, else the value (or real part) itself.
size_t ComponentOffset(int type, unsigned component, size_t componentBytes) {
    return pixtype::IsComplexType(type) && component == 2 ? componentBytes : 0;
}

// Low 8 bits of the value truncated toward zero to int32.
unsigned char LowByte(double v) {
    // This wraps instead of clamping: 300.7 becomes 300 and then 44, and -1.5 becomes -1 and then
    // 255.
    return static_cast<unsigned char>(Truncate<int32_t>(v) & 0xff);
}

}  // namespace

// Converts one row to doubles; out must hold m_iWidth of them. A closed layer or a row out of
// range ends in an exception rather than a return value.
void CRDPLayer::GetDoubleLine(int row, double* out, unsigned component) {
    CheckOpen();
    if (row < 0 || row >= m_iHeight) AfxThrowRDPExcept(kRdpBadArgument);
    const auto* src = static_cast<const uint8_t*>(m_ppRows[row]);
    if (m_iType == RDP_FLOAT64) {
        std::memcpy(out, src, static_cast<size_t>(m_iWidth) * sizeof(double));
        return;
    }
    DispatchComponent(m_iType, [&]<class T>() {
        const uint8_t* p = src + ComponentOffset(m_iType, component, sizeof(T));
        for (int c = 0; c < m_iWidth; ++c, p += m_iBytesPerPixel)
            out[c] = static_cast<double>(Load<T>(p));
    });
}

// The counterpart of GetDoubleLine, writing straight into the layer's row. For a complex type only
// the chosen part of each pixel changes; the other keeps its value.
void CRDPLayer::SetLineFromDouble(int row, const double* in, unsigned component) {
    CheckOpen();
    if (row < 0 || row >= m_iHeight) AfxThrowRDPExcept(kRdpBadArgument);
    auto* dst = static_cast<uint8_t*>(m_ppRows[row]);
    if (m_iType == RDP_FLOAT64) {
        std::memcpy(dst, in, static_cast<size_t>(m_iWidth) * sizeof(double));
        return;
    }
    DispatchComponent(m_iType, [&]<class T>() {
        uint8_t* p = dst + ComponentOffset(m_iType, component, sizeof(T));
        for (int c = 0; c < m_iWidth; ++c, p += m_iBytesPerPixel) Store(p, FromDouble<T>(in[c]));
    });
}

void CRDPLayer::RescaleToPreview(unsigned char* buffer) {
    CheckOpen();
    const double lower = Min();
    // Values above mean plus two deviations are cut to this limit, so a few outliers don't darken
    // the rest. With minimum 10, mean 50 and deviation 20 the limit is 90 and the gain 3.1875: 50
    // maps to 127, and 200 is cut to 90 and maps to 255.
    const double upper = Mean() + 2 * StdDev();
    const double gain = 255.0 / (upper - lower);
    const double stepX = m_iWidth / 200.0;
    const double stepY = m_iHeight / 200.0;
    const bool complex = IsComplex() != 0;
    const auto stretch = [&](double v) { return LowByte((std::min(v, upper) - lower) * gain); };
    // Column c samples the left edge of its cell, as rows do: column 0 shows image column 0.
    int columns[kSide];
    // A 1000-pixel width steps by 5, so column 3 samples pixel 15; a 100-pixel width steps by 0.5
    // and repeats each pixel twice.
    for (int c = 0; c < kSide; ++c)
        columns[c] = std::min(static_cast<int>(c * stepX), m_iWidth - 1);
    try {
        DispatchComponent(m_iType, [&]<class T>() {
            double y = 0.0;
            for (int u = 0; u < kSide; ++u, y += stepY) {
                // y grows by repeated addition, so the clamp keeps accumulated rounding from
                // reaching past the last row.
                const int r = std::min(static_cast<int>(y), m_iHeight - 1);
                const auto* src = static_cast<const uint8_t*>(m_ppRows[r]);
                // The preview is stored bottom up: image row 0 goes to its last line.
                unsigned char* ampl = buffer + (kSide - 1 - u) * kSide;
                for (int c = 0; c < kSide; ++c) {
                    const uint8_t* p = src + int64_t{columns[c]} * m_iBytesPerPixel;
                    // Byte images are copied as they are, without the stretch.
                    if (m_iType == RDP_UINT8) {
                        ampl[c] = *p;
                    } else if (!complex) {
                        ampl[c] = stretch(static_cast<double>(Load<T>(p)));
                    } else {
                        const T re = Load<T>(p);
                        const T im = Load<T>(p + sizeof(T));
                        ampl[c] =
                            stretch(std::sqrt(double(re) * double(re) + double(im) * double(im)));
                        // Complex types fill a second plane with the phase, kRDPPreviewBytes after
                        // the amplitude, so their buffer must hold both planes.
                        ampl[kRDPPreviewBytes + c] = LowByte(Arg(re, im) * kPhaseToByte);
                    }
                }
                if (m_pMeterInfo) m_pMeterInfo->StepIt();
            }
        });
    } catch (CException*) {
        // Covers the sampling loop only; exceptions from the statistics above leave unchanged.
        ThrowCurrentAsRDPExcept(kRDPExceptAllCancel);
    }
}
