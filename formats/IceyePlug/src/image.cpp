// The HDF5 samples of SLC products, read in reader processes.
#include <H5Cpp.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "IceyeImage.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "PathParts.h"
#include "plat/file_checks.h"
#include "plat/files.h"
#include "plat/process.h"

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

SlcReaderObserver g_observer;

struct Sets {
    H5::H5File file;
    H5::DataSet i, q;
    hsize_t rows = 0, cols = 0;
    bool isFloat = true;
};

// Opens both sets; false when they are missing or of different or unusable shapes.
bool openSets(const std::string& h5, Sets& s) {
    // Checked again in the reader: what lies at the path may have changed since the caller
    // looked. A FIFO or device is refused without being opened.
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

// What a reader sends first: the sets' shape and kind.
struct SetsInfo {
    int32_t usable = 0;
    int32_t isFloat = 0;
    uint64_t rows = 0, cols = 0;
};

bool Inside(const Window& w, const SetsInfo& info) {
    return w.x >= 0 && w.y >= 0 && w.width > 0 && w.height > 0 &&
           static_cast<uint64_t>(w.width) <= info.cols &&
           static_cast<uint64_t>(w.x) <= info.cols - static_cast<uint64_t>(w.width) &&
           static_cast<uint64_t>(w.height) <= info.rows &&
           static_cast<uint64_t>(w.y) <= info.rows - static_cast<uint64_t>(w.height);
}

// Bytes of one complex row of the window: two parts of 4 (float) or 2 bytes a sample.
size_t RowBytes(const Window& w, const SetsInfo& info) {
    return static_cast<size_t>(w.width) * 2 * (info.isFloat ? sizeof(float) : sizeof(int16_t));
}

// The reader's side: the sets' info, then, for a window inside them, its rows one by one with
// the parts interleaved. Stops at the first failure; the caller sees the answer end early.
void SendSets(const std::string& h5, const Window* w, plat::ForkedCall::Answer& pipe) {
    Sets s;
    SetsInfo info;
    try {
        if (openSets(h5, s))
            info = {1, s.isFloat ? 1 : 0, static_cast<uint64_t>(s.rows), static_cast<uint64_t>(s.cols)};
    } catch (const H5::Exception&) {
    }
    if (!pipe.Write(&info, sizeof info) || !info.usable || !w || !Inside(*w, info)) return;
    const size_t n = static_cast<size_t>(w->width);
    std::vector<char> row(RowBytes(*w, info));
    auto send = [&](auto sample, const H5::PredType& type) {
        using T = decltype(sample);
        std::vector<T> i(n), q(n);
        auto* out = reinterpret_cast<T*>(row.data());
        for (int64_t r = 0; r < w->height; ++r) {
            const auto y = static_cast<hsize_t>(w->y + r), x = static_cast<hsize_t>(w->x);
            readRow(s.i, type, y, x, n, i.data());
            readRow(s.q, type, y, x, n, q.data());
            for (size_t c = 0; c < n; ++c) {
                out[2 * c] = i[c];
                out[2 * c + 1] = q[c];
            }
            if (!pipe.Write(row.data(), row.size())) return;
        }
    };
    try {
        if (info.isFloat)
            send(float{}, H5::PredType::NATIVE_FLOAT);
        else
            send(int16_t{}, H5::PredType::NATIVE_INT16);
    } catch (const H5::Exception&) {
    }
}

// The sets are read by libhdf5 in a reader process (a forked copy of this one), never here:
// the library faults on some damaged files and keeps state from one file to the next. take
// reads the reader's answer; the reader is waited for once take returns, and killed when take
// throws (a cancelled import).
template <class Take>
void RunSetsReader(const std::string& h5, const Window* w, Take take) {
    plat::ForkedCall call;
    const int rc = call.Start([&](plat::ForkedCall::Answer& pipe) {
        if (g_observer.started) g_observer.started();
        H5::Exception::dontPrint();
        try {
            SendSets(h5, w, pipe);
        } catch (...) {
        }
        if (g_observer.finished) g_observer.finished();
    });
    if (rc != plat::kOk) return;
    if (g_observer.stallLimitMs > 0) call.SetStallLimit(g_observer.stallLimitMs);
    take(call);
    const plat::ForkedCall::End end = call.Finish();
    if (g_observer.ended) g_observer.ended(end.exitCode, end.signal);
}

// The sets' info; false when the reader could not open both.
bool ReadInfo(const std::string& h5, SetsInfo& info) {
    if (!plat::bRegularInput(h5)) return false;
    bool ok = false;
    RunSetsReader(h5, nullptr, [&](plat::ForkedCall& call) {
        ok = call.Read(&info, sizeof info) && info.usable;
    });
    return ok;
}

}  // namespace

void ObserveSlcReaders(const SlcReaderObserver& observer) {
    g_observer = observer;
}

int SlcSampleType(const std::string& h5) {
    SetsInfo info;
    if (!ReadInfo(h5, info)) return 0;
    return info.isFloat ? 9 : 14;
}

bool SlcExtent(const std::string& h5, int64_t& width, int64_t& height) {
    SetsInfo info;
    if (!ReadInfo(h5, info) || info.cols > INT64_MAX || info.rows > INT64_MAX) return false;
    width = static_cast<int64_t>(info.cols);
    height = static_cast<int64_t>(info.rows);
    return true;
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
    if (!plat::FileExists(h5)) return kSlcNoFile;
    if (!plat::bRegularInput(h5)) return kSlcBadSets;
    int result = kSlcBadSets;
    RunSetsReader(h5, &w, [&](plat::ForkedCall& call) {
        SetsInfo info;
        if (!call.Read(&info, sizeof info) || !info.usable) return;
        if (!Inside(w, info)) {
            result = kSlcOutside;
            return;
        }
        if (!out.bCreateDataOfType(w.width, w.height, info.isFloat ? 9 : 14, 6)) {
            result = kSlcNoMemory;
            return;
        }
        const size_t bytes = RowBytes(w, info);
        for (int64_t r = 0; r < w.height; ++r) {
            if (!call.Read(out.pGetRow(r), bytes)) {
                out.deleteData();
                return;
            }
            if (progress) progress->StepIt();
        }
        result = kSlcOk;
    });
    return result;
}

}  // namespace iceye
