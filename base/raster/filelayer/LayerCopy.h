#pragma once
// Conversion of pixel rows between any two of the pixel types 1..16, the rule of the layer
// window copies:
//   same type          bytes unchanged;
//   real -> real       scalar conversion;
//   real -> complex    real part converted, imaginary part 0;
//   complex -> real    amplitude sqrt(re^2 + im^2) in double precision, converted;
//   complex -> complex each component converted.
// Scalar conversion: integer to integer keeps the low bits (sign- or zero-extended first);
// integer to float and float to float round to nearest; float to an 8-, 16- or signed 32-bit
// type truncates toward zero to int32 and keeps the low bits, float to unsigned 32-bit
// truncates to int64 and keeps the low 32 bits. NaN becomes 0, and values beyond the
// intermediate integer's range take its nearest end.
#include <cstdint>

// Converts count pixels of srcType at src into count pixels of dstType at dst (the two must
// not overlap unless the types are equal). 1 done; 0 when a type is outside 1..16.
int ConvertPixelRow(void* dst, int dstType, const void* src, int srcType, int64_t count);

#include "plat/mfc/geometry.h"

class CRDPLayer;
class CFileLayer;

// Window copies into the open layer `layer` (the destination). The layer's own members
// CRDPLayer::ReadData and CRDPLayer::ReadFileLayerData forward here.
//
// From an open CRDPLayer: the window starting at sourceOrigin goes to destinationOrigin;
// extent is the offset of the window's last pixel from its first ((w - 1, h - 1) copies w x h),
// cx -1 meaning up to this layer's last column and row. Cut at both layers' edges; every pair
// of pixel types converted as ConvertPixelRow does. Result 1; CRDPExcept* 3 (a layer closed),
// 9 (a negative origin), 11 (anything raised during the copy, above all cancellation).
int RDPLayerReadData(CRDPLayer& layer, CRDPLayer* source, CPoint sourceOrigin,
                     CPoint destinationOrigin, CSize extent);
// From an open CFileLayer: extent is a size ((w, h) copies w x h), cx -1 as above; source
// pixels of any type are converted to the layer's type. The same result and exceptions.
int RDPLayerReadFileLayerData(CRDPLayer& layer, CFileLayer* source, CPoint sourceOrigin,
                              CPoint destinationOrigin, CSize extent);
