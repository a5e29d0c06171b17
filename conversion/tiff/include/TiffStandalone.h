#pragma once
// Classic TIFF import and export without libtiff, for outside tools.
//
// TransformTIFFtoRDP reads the first directory of a classic TIFF file (uncompressed 1, 2 or 3
// bytes per pixel, LZW with 1 or 2; signed 8 and 16-bit samples into signed rasters) into
// one internal raster, or three for split RGB; every
// read is bounded by the file. What it does not decode (other compressions, predictors,
// tiles, BigTIFF, other sample sizes) is refused with -1 and a message, as are damaged
// files. TransformRDPtoTIFF writes layer 0 of an internal raster file as an uncompressed
// little-endian classic TIFF, stretched to 8 bits (mode 1) or with its samples unchanged
// (modes 2 and 3; SampleFormat tells signed and floating samples). Results: 0 done, -1 with
// the message.
#include "plat/mfc/cstring.h"

class CMeterInfoBase;

struct TiffExpParam {
    CString m_strSource;  // internal raster file (layer 0)
    CString m_strTarget;  // TIFF file to write
    int m_nStretch = 0;   // mode 1: 0 minimum..maximum, 1 mean +- 2 deviations
    int m_nMode = 0;      // 1 to 8 bits; 2 or 3 samples unchanged
};

int TransformRDPtoTIFF(TiffExpParam param, CMeterInfoBase* meter, CString& error);
int TransformTIFFtoRDP(CString source, CString target, CMeterInfoBase* meter, CString& message);
// As TransformTIFFtoRDP; split puts a 3-byte RGB image into "_R", "_G", "_B" rasters.
int TransformTIFFtoRDPEx(const char* source, const char* target, bool split, CMeterInfoBase* meter,
                         CString& message);
