// GRD images: the GeoTIFF through the TIFF converter, then the window and the radiometry.
// This file keeps to the TIFF converter's own records.
#include <cmath>
#include <filesystem>

#include "IceyeImage.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"

#ifdef DARUR_HAVE_TRANSVERT
#include "TIFFImpExp.h"
#endif

namespace iceye {

std::string GrdTempPath(const std::string& out) {
    const size_t dot = out.find_last_of('.');
    const size_t slash = out.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return out + "_temp.rdp";
    return out.substr(0, dot) + "_temp.rdp";
}

#ifndef DARUR_HAVE_TRANSVERT

int GrdSampleType(const std::string&) {
    return 0;
}

bool WriteGrdImage(const std::string&, const std::string&, const Window&, const std::string&,
                   double, const IncidencePolynomial&, CMeterInfoBase*, int&) {
    return false;  // built without the TIFF converter
}

#else

namespace {
struct TempFile {
    std::string path;
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};
}  // namespace

int GrdSampleType(const std::string& tif) {
    int order = 0, type = 0;
    uint64_t width = 0, height = 0, bytes = 0, row = 0, offset = 0;
    if (iReadTiffOrBigTiffFile(tif.c_str(), order, type, width, height, bytes, row, offset) != 0)
        return 0;
    return type;
}

bool WriteGrdImage(const std::string& tif, const std::string& out, const Window& w,
                   const std::string& kind, double k, const IncidencePolynomial& theta,
                   CMeterInfoBase* progress, int& type) {
    TempFile temp{GrdTempPath(out)};
    if (TIFFImpExp_new::iTIFF2RDP(tif.c_str(), temp.path.c_str(), progress, nullptr, false, 0) == 0)
        return false;
    CMemoryMapRDP read;
    if (read.iRDPOpenAndLoad(temp.path.c_str()) != 0) return false;
    const int64_t width = read.i64GetW(), height = read.i64GetH();
    if (w.x < 0 || w.y < 0 || w.width <= 0 || w.height <= 0 || w.x + w.width > width ||
        w.y + w.height > height)
        return false;
    if (progress) {
        progress->SetPos(0);
        progress->SetRange(0, static_cast<int>(w.height));
    }
    const int threads = iGetMaxThreads();
    CMemoryMapRDP levels;
    const CMemoryMapRDP* source = &read;
    if (kind == "beta" || kind == "sigma") {
        if (!levels.bCreateDataOfType(width, height, 7, 6)) return false;
        if (!levels.bCopyRect(read, 0, 0, 0, 0, 0, width, height, 0, threads, nullptr))
            return false;
        for (int64_t r = 0; r < height; ++r) {
            auto* row = static_cast<float*>(levels.pGetRow(r));
            for (int64_t c = 0; c < width; ++c) {
                const double v = row[c];
                if (v == 0) continue;
                row[c] = static_cast<float>(kind == "beta"
                                                ? GrdBetaDb(v, k, theta(static_cast<double>(c)))
                                                : GrdSigmaDb(v, k));
            }
            if (progress && r >= w.y && r < w.y + w.height) progress->StepIt();
        }
        source = &levels;
    }
    type = source->iGetType();
    CMemoryMapRDP cut;
    if (!cut.bCreateDataOfType(w.width, w.height, type, 6)) return false;
    if (!cut.bCopyRect(*source, 0, w.x, w.y, 0, 0, w.width, w.height, 0, threads, nullptr))
        return false;
    levels.deleteData();
    read.deleteData();
    std::error_code ec;
    std::filesystem::remove(temp.path, ec);
    return cut.iWriteRDP(out.c_str(), 0, 0, threads, 1, nullptr, progress) == 0;
}

#endif

}  // namespace iceye
