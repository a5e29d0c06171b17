#pragma once
// Writing an in-memory raster as a single-layer internal raster file (CMemoryMapRDP::iWriteRDP
// and its relatives), the result codes of the writer, and the registrar of the save functions
// that plug-ins offer for other file extensions.
#include <string>

#include "MemoryMapRDP.h"

// Result codes of CMemoryMapRDP::iWriteRDP(path, useMapping, index, threads, addOwnTags,
// tags, progress). Every code names one failed step; no two steps share a code.
// A fixed tag's four codes are base + 0 record missing, + 1 its length field differs from
// the record size, + 2 entry not written, + 3 data not written.
enum RDPWriteResult : int {
    kRDPWriteOk = 0,
    kRDPWriteBadType = 1,   // pixel type outside 1..16
    kRDPWriteBadIndex = 2,  // index other than 0 and 1
    kRDPWriteNoStats = 3,   // real type: statistics missing after computing them
    kRDPWriteHeader = 10,
    kRDPWriteLayer = 20,
    kRDPWriteImageEntry = 32,
    kRDPWriteImageData = 33,
    kRDPWriteNoPreview = 34,            // real type: preview computation failed
    kRDPWriteStatsBase = 40,            // tag 2: 40..43
    kRDPWritePhaseBase = 50,            // tag 3: 50..53
    kRDPWriteMinMaxBase = 60,           // tag 5: 60..63
    kRDPWriteComplexPreviewBase = 120,  // tag 4 of complex types: 120..123
    kRDPWritePreviewBase = 130,         // tag 4 of real types: 130..133
    kRDPWritePreviewExBase = 150,       // tag 6: 150..153
    kRDPWritePixelEntry = 160,
    kRDPWritePixelHeader = 170,
    kRDPWritePixelPadding = 180,
    kRDPWritePixels = 190,     // rows of the whole raster
    kRDPWriteWindowRow = 200,  // a row of the subset window
    kRDPWriteWindowRowPadding = 210,
    kRDPWriteFurtherBase = 300,        // k-th further tag: 300 + 10 k .. 303 + 10 k for k < 70
    kRDPWriteCreate = 1000,            // the file cannot be created or mapped
    kRDPWriteNoStatsComplex = 1003,    // 1003, 1004, 1005: tag 2, 3, 5 missing afterwards
    kRDPWriteNoPreviewComplex = 1033,  // complex type: preview computation failed
    kRDPWriteContradictory = 1101,     // a stream together with a buffer or position
    kRDPWriteNegativePosition = 1102,
    kRDPWriteBufferNoPosition = 1104,
    kRDPWriteFurtherHighBase = 10000,  // further tag k >= 70: 10000 + 10 k .. 10003 + 10 k
};

// Codes of the k-th further tag (base + 0..3 as for the fixed tags).
constexpr int iRDPWriteFurtherBase(int k) {
    return k < 70 ? kRDPWriteFurtherBase + 10 * k : kRDPWriteFurtherHighBase + 10 * k;
}

// Registers a save function for a file extension (dot included, case-sensitive key) while
// it lives; a plug-in makes one as a static object.
class SaveCMemoryMapRDP {
public:
    SaveCMemoryMapRDP(std::string extension, CMemoryMapRDP::SaveFun function);
    ~SaveCMemoryMapRDP();
    SaveCMemoryMapRDP(const SaveCMemoryMapRDP&) = delete;
    SaveCMemoryMapRDP& operator=(const SaveCMemoryMapRDP&) = delete;

private:
    std::string m_strExtension;
};
