// Reduced copies of rasters: the resampling passes between internal raster files, rasters
// mapped into memory and the caller's buffers.
#include "ReducedCopy.h"

#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <new>
#include <vector>

#include "FileLayer.h"
#include "LineDoubleConvert.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "RDPExceptConvert.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RDPWrite.h"
#include "Resample.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {

// Makes resampled copies of a raster by handing iResampleRaster two callbacks, one that yields
// source row k and one that yields the address for output row j. The source is a file read by
// rows, a mapped file or the caller's memory; the output is a new file or the caller's buffer.
// File output is removed again unless the call reaches its end, tags included. Buffer output may
// change the pixel type, passing each row through doubles. The entry points return 1 on success
// and 0 on failure, and the buffer variants run under RunAsRDPExcept.
constexpr int kTextFileOpenError = 200;  // "Error of file opening !"
constexpr int kTextErrorCaption = 278;   // "Error !"
constexpr int kTextInterpolation = 270;  // "Interpolation"
constexpr int kTransformTag = 308;

constexpr DWORD kSourceMode = 272;       // row blocks, read
constexpr DWORD kDestinationMode = 273;  // row blocks, row layout
constexpr DWORD kDestinationFlags = 7;   // statistics, histogram and previews on close

void ShowOpenError() {
    RMessageBox(HWND{}, GetResourceString(kTextFileOpenError), GetResourceString(kTextErrorCaption),
                MB_OK | MB_ICONERROR);
}

void RemoveFile(const char* path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Removes a file this call made unless the call completed.
class OutputGuard {
public:
    explicit OutputGuard(const char* path) : m_path(path) {}
    ~OutputGuard() {
        if (m_armed) RemoveFile(m_path);
    }
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;
    // Called only when the output has just been created or is about to be written, so an earlier
    // return does not delete a file already at that path.
    void Arm() { m_armed = true; }
    void Commit() { m_armed = false; }

private:
    const char* m_path;
    bool m_armed = false;
};

// The pass asks for the address of row j before it stores the row: a row built in the scratch
// row is handed on when the next row is asked for, and the last one by Flush.
class PendingRow {
public:
    using Deliver = std::function<bool(int row, BYTE* pixels)>;
    PendingRow(size_t bytes, Deliver deliver) : m_row(bytes), m_deliver(std::move(deliver)) {}
    // Every row is built in the same scratch memory. Asking for row 5 first delivers row 4, and a
    // failed delivery gives null, which stops the pass.
    void* Next(int j) {
        if (!Flush()) return nullptr;
        m_pending = j;
        return m_row.data();
    }
    bool Flush() {
        const int j = m_pending;
        // Cleared before the delivery, so a row is handed on at most once even if Flush is called
        // again after a failure.
        m_pending = -1;
        return j < 0 || m_deliver(j, m_row.data());
    }

private:
    std::vector<BYTE> m_row;
    Deliver m_deliver;
    int m_pending = -1;
};

// A source file read row by row through a file layer.
class LayerSource {
public:
    // 1 open, 0 the file is not a readable internal raster file.
    int Open(const char* path) {
        if (!path || !m_layer.Open(path, kSourceMode, 0, GENERIC_READ)) return 0;
        // Holds one full source row. Row overwrites it on each call, so the pass has to use a row
        // before it asks for the next.
        m_row.assign(static_cast<size_t>(m_layer.Width()) * m_layer.PixelSize(), 0);
        return 1;
    }
    int W() const { return m_layer.Width(); }
    int H() const { return m_layer.Height(); }
    int Type() const { return m_layer.Type(); }
    int PixelSize() const { return m_layer.PixelSize(); }
    // A short read gives null, which fails the pass.
    const void* Row(int k) {
        return m_layer.ReadRow(m_row.data(), 0, k, W()) == 1 ? m_row.data() : nullptr;
    }

private:
    CFileLayer m_layer;
    std::vector<BYTE> m_row;
};

bool ValidType(int type) {
    return pixtype::IsPixelType(type);
}

// Resamples W x H rows of sourceType into the buffer's rows of type (same complexity).
int ToBuffer(BYTE* buffer, int rowStep, int type, int sourceType, int W, int H,
             const ResampleRowSource& rows, int n, int m, CMeterInfoBase* meter) {
    if (!buffer || n < 1 || m < 1 || !ValidType(type) || !ValidType(sourceType) ||
        IsComplex(type) != IsComplex(sourceType) || W < 2 || H < 2)
        return 0;
    // Output rows must run forward without overlapping: 100 pixels of 4 bytes need a step of at
    // least 400, and a negative step fails.
    if (rowStep < static_cast<int64_t>(n) * GetSize(type)) return 0;
    auto rowAt = [&](int j) -> void* { return buffer + static_cast<int64_t>(j) * rowStep; };
    if (type == sourceType) return iResampleRaster(sourceType, W, H, n, m, rows, rowAt, meter);

    // The conversion back works on components, so 100 complex pixels count as 200 values.
    const int values = n * (IsComplex(type) ? 2 : 1);
    const int component = GetComponentType(type);
    std::vector<double> line(static_cast<size_t>(values));
    PendingRow pending(static_cast<size_t>(n) * GetSize(sourceType), [&](int j, BYTE* pixels) {
        ConvertLineToDouble(pixels, n, sourceType, line.data());
        ConvertLineFromDouble(component, static_cast<BYTE*>(rowAt(j)), line.data(), values,
                              GetSize(component), sizeof(double));
        return true;
    });
    const int done = iResampleRaster(
        sourceType, W, H, n, m, rows, [&](int j) { return pending.Next(j); }, meter);
    // The last row is still in the scratch row when the pass returns; without this Flush row m - 1
    // of the buffer would stay unwritten.
    return done && pending.Flush() ? 1 : 0;
}

// Buffer variants: every exception leaves as the cancellation exception.
template <class F>
int ReplacingExceptions(F&& f) {
    return RunAsRDPExcept(std::forward<F>(f), kRDPExceptAllCancel);
}

// Tags that follow the copy: the copyable tags, then the scaled transform.
int CopyTagsAndTransform(const char* destination, const char* source, int width, int height, int W,
                         int H) {
    CopyTag(destination, source);
    // Written after the copyable tags so that they cannot replace it. Going from 2000 to 500
    // columns gives a horizontal factor of 0.25.
    return SaveDegradeTransform(static_cast<double>(width) / W, static_cast<double>(height) / H,
                                source, destination);
}

// File to file through file layers.
int FileToFile(const char* destination, const char* source, int width, int height,
               CMeterInfoBase* meter, bool withTags) {
    if (!destination || !source || width < 1 || height < 1) return 0;
    // Declared before the layer and so destroyed after it: the layer is gone by the time the guard
    // removes the file.
    OutputGuard guard(destination);
    CFileLayer out;
    try {
        LayerSource in;
        if (!in.Open(source)) {
            ShowOpenError();
            return 0;
        }
        const int W = in.W(), H = in.H(), type = in.Type();
        if (W < 2 || H < 2) return 0;
        if (!out.Create(destination, width, height, type, kDestinationMode, kDestinationFlags)) {
            ShowOpenError();
            return 0;
        }
        guard.Arm();
        if (meter) {
            meter->SetRange(0, height);
            if (withTags) meter->SetPos(0);
            meter->SetText(GetResourceString(kTextInterpolation));
        }
        PendingRow pending(static_cast<size_t>(width) * in.PixelSize(), [&](int j, BYTE* pixels) {
            return out.WriteRow(pixels, 0, j, width, 1) == 1;
        });
        const int done = iResampleRaster(
            type, W, H, width, height, [&](int k) { return in.Row(k); },
            [&](int j) { return pending.Next(j); }, meter);
        if (!done || !pending.Flush()) {
            out.DestroyLayer();
            return 0;
        }
        out.SetMeterInfo(meter);
        out.Close();  // statistics and previews; throws when they cannot be stored
        // The tag functions work on paths, so they come after Close, and a failure here still
        // removes the finished file.
        if (withTags && !CopyTagsAndTransform(destination, source, width, height, W, H)) return 0;
        guard.Commit();
        return 1;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    if (meter) meter->DeleteOnClose();
    out.DestroyLayer();
    return 0;
}

#pragma pack(push, 1)
// Stored byte for byte as the tag: two 4-byte integers and six doubles make 56 bytes, which
// packing guarantees. The defaults are the identity, used when the source has no transform.
struct TransformTag {
    int32_t length = 56;
    int32_t copy_flag = 1;
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1, b1 = 0, b2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(TransformTag) == 56);

}  // namespace

int SaveDegradeTransform(double sx, double sy, const char* source, const char* destination) {
    if (!source || !destination) return 0;
    TransformTag t;
    TransformTag stored;
    // A record shorter than its fields is taken as absent.
    if (GetSizeTag(source, kTransformTag) >= static_cast<int>(sizeof stored) &&
        GetTag(source, kTransformTag, sizeof stored, &stored)) {
        t.a11 = stored.a11, t.a12 = stored.a12, t.a21 = stored.a21;
        t.a22 = stored.a22, t.b1 = stored.b1, t.b2 = stored.b2;
    }
    // sx scales the first row of the matrix with its offset, sy the second. With sx 0.25 and sy
    // 0.5 the identity becomes a11 0.25 and a22 0.5, and a b1 of 100 becomes 25.
    t.a11 *= sx, t.a12 *= sx, t.b1 *= sx;
    t.a21 *= sy, t.a22 *= sy, t.b2 *= sy;
    return SetTag(destination, kTransformTag, sizeof t, &t) ? 1 : 0;
}

int Degrade(const char* destination, const char* source, int width, int height,
            CMeterInfoBase* meter) {
    return FileToFile(destination, source, width, height, meter, true);
}

int DegradeNoCopyTags(const char* destination, const char* source, int width, int height,
                      CMeterInfoBase* meter) {
    return FileToFile(destination, source, width, height, meter, false);
}

// Chosen by the extra copyTags argument. This overload maps the source and holds the whole output
// in memory before writing it, so it needs no PendingRow: each output row has its own address.
int Degrade(const char* destination, const char* source, int width, int height,
            CMeterInfoBase* meter, int copyTags) {
    if (!destination || !source || width < 1 || height < 1) return 0;
    OutputGuard guard(destination);
    try {
        CMemoryMapRDP in;
        if (!in.m_FileMap.Open(source, 0, 0) || !in.bCreateDataFromRDP()) {
            ShowOpenError();
            return 0;
        }
        const int W = in.iGetW(), H = in.iGetH(), type = in.iGetType();
        // The 64-bit sizes are compared so that a raster whose width or height does not fit an int
        // is refused and not read with a cut size.
        if (W < 2 || H < 2 || in.i64GetW() != W || in.i64GetH() != H) return 0;
        CMemoryMapRDP out;
        if (!out.bSetType(type)) return 0;
        out.CreateData(width, height, in.iGetBytesPerPixel(), 5, 0, nullptr);
        if (meter) {
            meter->SetRange(0, height);
            meter->SetPos(0);
            meter->SetText(GetResourceString(kTextInterpolation));
        }
        // InMemory lets the averaging pass go back for the rows it takes phases from, which mapped
        // rows allow.
        const int done = iResampleRaster(
            type, W, H, width, height, [&](int k) -> const void* { return in.pGetRow(k); },
            [&](int j) { return out.pGetRow(j); }, meter, ResampleVariant::InMemory);
        if (!done) return 0;
        // Nothing was written to the destination until here, so a failed pass leaves it as it was;
        // from here on a partial file is removed.
        guard.Arm();
        if (out.iWriteRDP(destination, 0, 0, omp_get_max_threads(), 0, nullptr, meter) !=
            kRDPWriteOk) {
            ShowOpenError();
            return 0;
        }
        if (copyTags && !CopyTagsAndTransform(destination, source, width, height, W, H)) return 0;
        guard.Commit();
        return 1;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    if (meter) meter->DeleteOnClose();
    return 0;
}

int DegradeToMemory(BYTE* buffer, int rowStep, int type, const char* source, int width, int height,
                    CMeterInfoBase* meter) {
    return ReplacingExceptions([&] {
        LayerSource in;
        if (!in.Open(source)) {
            ShowOpenError();
            return 0;
        }
        return ToBuffer(
            buffer, rowStep, type, in.Type(), in.W(), in.H(), [&](int k) { return in.Row(k); },
            width, height, meter);
    });
}

int DegradeRowsToMemory(BYTE* buffer, int rowStep, int type, const void* sourceRows,
                        int64_t sourceRowStep, int sourceType, int sourceWidth, int sourceHeight,
                        int width, int height, CMeterInfoBase* meter) {
    // A negative step walks toward lower addresses, with sourceRows pointing at row 0, so its size
    // is compared without the sign. A source width below 1 passes this test and is refused in
    // ToBuffer.
    if (!sourceRows || !ValidType(sourceType) ||
        (sourceRowStep < 0 ? -sourceRowStep : sourceRowStep) <
            static_cast<int64_t>(sourceWidth) * GetSize(sourceType))
        return 0;
    return ReplacingExceptions([&] {
        const auto* base = static_cast<const BYTE*>(sourceRows);
        return ToBuffer(
            buffer, rowStep, type, sourceType, sourceWidth, sourceHeight,
            [&](int k) -> const void* { return base + k * sourceRowStep; }, width, height, meter);
    });
}

// The unnamed argument is ignored. Source and output share one type, so rows are never converted.
int DegradeToMemoryRDPLayer(BYTE* buffer, int rowStep, int type, void* sourceRows,
                            int sourceRowStep, int, int sourceWidth, int sourceHeight, int width,
                            int height, CMeterInfoBase* meter) {
    return DegradeRowsToMemory(buffer, rowStep, type, sourceRows, sourceRowStep, type, sourceWidth,
                               sourceHeight, width, height, meter);
}
