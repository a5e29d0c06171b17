// The HDF5 samples of SLC products.
#include <H5Cpp.h>

#include <cstring>
#include <vector>

#include "IceyeImage.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "PathParts.h"
#include "plat/file_checks.h"
#include "plat/files.h"

namespace iceye {

bool IsSlc(const MetadataDocument& doc) {
    return GetMetadataString(doc, "product_level") == "SLC";
}

bool IsGrd(const MetadataDocument& doc) {
    return GetMetadataString(doc, "product_level") == "GRD";
}

std::string ImagePathOf(const MetadataDocument& doc) {
    std::string path = doc.path;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + (IsSlc(doc) ? ".h5" : ".tif");
}

namespace {

struct Sets {
    H5::H5File file;
    H5::DataSet i, q;
    hsize_t rows = 0, cols = 0;
    bool isFloat = true;
};

// Opens both sets; false when they are missing or of different or unusable shapes.
bool openSets(const std::string& h5, Sets& s) {
    H5::Exception::dontPrint();
    // A FIFO or device named as the sets' file is refused without being opened.
    if (!plat::bRegularInput(h5)) return false;
    s.file.openFile(h5, H5F_ACC_RDONLY);
    s.i = s.file.openDataSet("s_i");
    s.q = s.file.openDataSet("s_q");
    hsize_t di[2] = {0, 0}, dq[2] = {0, 0};
    const H5::DataSpace si = s.i.getSpace(), sq = s.q.getSpace();
    if (si.getSimpleExtentNdims() != 2 || sq.getSimpleExtentNdims() != 2) return false;
    si.getSimpleExtentDims(di);
    sq.getSimpleExtentDims(dq);
    if (di[0] != dq[0] || di[1] != dq[1] || di[0] == 0 || di[1] == 0) return false;
    s.rows = di[0];
    s.cols = di[1];
    const H5T_class_t ci = s.i.getTypeClass(), cq = s.q.getTypeClass();
    if (ci != cq || (ci != H5T_FLOAT && ci != H5T_INTEGER)) return false;
    // Samples of at most 8 bytes: the library converts a larger element through a buffer of
    // its own size for every sample of a row.
    const size_t bi = s.i.getDataType().getSize(), bq = s.q.getDataType().getSize();
    if (bi == 0 || bi > 8 || bq == 0 || bq > 8) return false;
    s.isFloat = ci == H5T_FLOAT || bi > 2;
    return true;
}

template <class T>
void readRow(H5::DataSet& set, const H5::DataType& type, hsize_t row, hsize_t x, hsize_t width,
             T* out) {
    H5::DataSpace file = set.getSpace();
    const hsize_t start[2] = {row, x}, count[2] = {1, width};
    file.selectHyperslab(H5S_SELECT_SET, count, start);
    const hsize_t memCount[1] = {width};
    H5::DataSpace memory(1, memCount);
    set.read(out, type, memory, file);
}

}  // namespace

int SlcSampleType(const std::string& h5) {
    try {
        Sets s;
        if (!openSets(h5, s)) return 0;
        return s.isFloat ? 9 : 14;
    } catch (const H5::Exception&) {
        return 0;
    }
}

bool SlcExtent(const std::string& h5, int64_t& width, int64_t& height) {
    try {
        Sets s;
        if (!openSets(h5, s)) return false;
        width = static_cast<int64_t>(s.cols);
        height = static_cast<int64_t>(s.rows);
        return true;
    } catch (const H5::Exception&) {
        return false;
    }
}

int ImageTypeOf(const MetadataDocument& doc) {
    const bool float32 = GetMetadataString(doc, "sample_precision") == "float32";
    if (IsGrd(doc)) {
        if (const int stored = GrdSampleType(ImagePathOf(doc))) return stored;
        return float32 ? 7 : 3;
    }
    if (IsSlc(doc))
        if (const int stored = SlcSampleType(ImagePathOf(doc))) return stored;
    return float32 ? 9 : 14;
}

int ReadSlcWindow(const std::string& h5, const Window& w, CMemoryMapRDP& out,
                  CMeterInfoBase* progress) {
    Sets s;
    try {
        if (!plat::FileExists(h5)) return kSlcNoFile;
        if (!openSets(h5, s)) return kSlcBadSets;
    } catch (const H5::Exception&) {
        return kSlcBadSets;
    }
    if (w.x < 0 || w.y < 0 || w.width <= 0 || w.height <= 0 ||
        static_cast<hsize_t>(w.x + w.width) > s.cols ||
        static_cast<hsize_t>(w.y + w.height) > s.rows)
        return kSlcOutside;
    const int type = s.isFloat ? 9 : 14;
    if (!out.bCreateDataOfType(w.width, w.height, type, 6)) return kSlcNoMemory;
    const size_t n = static_cast<size_t>(w.width);
    try {
        if (s.isFloat) {
            std::vector<float> i(n), q(n);
            for (int64_t r = 0; r < w.height; ++r) {
                readRow(s.i, H5::PredType::NATIVE_FLOAT, static_cast<hsize_t>(w.y + r),
                        static_cast<hsize_t>(w.x), n, i.data());
                readRow(s.q, H5::PredType::NATIVE_FLOAT, static_cast<hsize_t>(w.y + r),
                        static_cast<hsize_t>(w.x), n, q.data());
                auto* row = static_cast<float*>(out.pGetRow(r));
                for (size_t c = 0; c < n; ++c) {
                    row[2 * c] = i[c];
                    row[2 * c + 1] = q[c];
                }
                if (progress) progress->StepIt();
            }
        } else {
            std::vector<int16_t> i(n), q(n);
            for (int64_t r = 0; r < w.height; ++r) {
                readRow(s.i, H5::PredType::NATIVE_INT16, static_cast<hsize_t>(w.y + r),
                        static_cast<hsize_t>(w.x), n, i.data());
                readRow(s.q, H5::PredType::NATIVE_INT16, static_cast<hsize_t>(w.y + r),
                        static_cast<hsize_t>(w.x), n, q.data());
                auto* row = static_cast<int16_t*>(out.pGetRow(r));
                for (size_t c = 0; c < n; ++c) {
                    row[2 * c] = i[c];
                    row[2 * c + 1] = q[c];
                }
                if (progress) progress->StepIt();
            }
        }
    } catch (const H5::Exception&) {
        out.deleteData();
        return kSlcBadSets;
    }
    return kSlcOk;
}

}  // namespace iceye
