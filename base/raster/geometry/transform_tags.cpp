// Tag 308 of derived rasters: one more step composed after the source's transform.
#include <cstring>

#include "MemoryMapRDP.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(TransformTagRecord));

// The stored transform goes first and the new step second, so the result still starts from the
// root raster. The copy flag of the source is carried over unchanged.
TransformTagRecord Compose(TransformTagRecord r, TransformMatrix step) {
    TransformMatrix out;
    CalcMultiplicationTransform(&r.m, &step, &out);
    r.m = out;
    r.length = kRecordSize;
    return r;
}

int WriteFile(const char* dstPath, const TransformTagRecord& r) {
    if (!dstPath) return 0;
    return SetTag(dstPath, 0, kTransformTagId, kRecordSize, &r) ? 1 : 0;
}

// The in-memory SetTag result is not used; success is judged by reading the tag back and comparing
// it. The record is 56 bytes without padding, so a byte comparison is exact.
int WriteSet(CMemoryMapRDP& dst, int set, const TransformTagRecord& r) {
    if (set != 0 && set != 1) return 0;
    dst.SetTag(set, kTransformTagId, kRecordSize, &r);
    TransformTagRecord back;
    return dst.GetTag(set, kTransformTagId, kRecordSize, &back) &&
                   std::memcmp(&back, &r, sizeof r) == 0
               ? 1
               : 0;
}

}  // namespace

// Reads into a separate record and takes it over only when the read succeeds and the stored length
// is large enough; otherwise the default identity stays.
TransformTagRecord GetTransformTag(const CMemoryMapRDP& raster, int set) {
    TransformTagRecord r;
    TransformTagRecord stored;
    if (raster.GetTag(set, kTransformTagId, kRecordSize, &stored) && stored.length >= kRecordSize)
        r = stored;
    r.length = kRecordSize;
    return r;
}

TransformTagRecord GetTransformTag(const char* path) {
    TransformTagRecord r;
    TransformTagRecord stored;
    // The size is checked before reading so that a shorter tag falls back to the identity.
    if (path && GetSizeTag(path, 0, kTransformTagId) >= kRecordSize &&
        GetTag(path, 0, kTransformTagId, kRecordSize, &stored))
        r = stored;
    r.length = kRecordSize;
    return r;
}

int SaveRotateTransform(SPoint centre, double angle, const char* srcPath, const char* dstPath) {
    TransformMatrix step;
    RotateTransform(&centre, angle, &step);
    return WriteFile(dstPath, Compose(GetTransformTag(srcPath), step));
}

int SaveSubsetTransform(SPoint origin, const char* srcPath, const char* dstPath) {
    TransformMatrix step;
    SubsetTransform(&origin, &step);
    return WriteFile(dstPath, Compose(GetTransformTag(srcPath), step));
}

int SaveSubsetTransform(SPoint origin, CMemoryMapRDP* src, int srcSet, CMemoryMapRDP* dst,
                        int dstSet) {
    if (!src || !dst) return 0;
    TransformMatrix step;
    SubsetTransform(&origin, &step);
    return WriteSet(*dst, dstSet, Compose(GetTransformTag(*src, srcSet), step));
}

// Compose reads the source tag before WriteSet runs, so src may be this raster, even with the same
// set.
int CMemoryMapRDP::SaveDegradeTransform(double kx, double ky, CMemoryMapRDP* src, int srcSet,
                                        int dstSet) {
    TransformMatrix step;
    DegradeTransform(kx, ky, &step);
    return WriteSet(*this, dstSet,
                    Compose(src ? GetTransformTag(*src, srcSet) : TransformTagRecord{}, step));
}
