// Fuzzes the raster tags that an orthorectification run reads (elevation model corners 302,
// frame 303, transform 308, the input's rational function model 310 and statistics 2) and
// runs the kernel of a small scene on them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileLayer.h"
#include "GeoKernels.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "RasterTransform.h"
#include "../tests/synthetic_record.h"

namespace {

// The next n bytes of the input as a tag (short tags are stored short).
void TakeTag(CMemoryMapRDP& m, int id, size_t n, const uint8_t*& p, size_t& left) {
    const size_t k = left < n ? left : n;
    if (k > 0) m.SetTag(0, id, static_cast<int64_t>(k), p);
    p += k;
    left -= k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string out =
        (std::filesystem::temp_directory_path() / "darur-fuzz-kernel.rdp").string();
    CMemoryMapRDP in, dem, res;
    in.bCreateDataOfType(8, 8, RDP_FLOAT32, 5);
    dem.bCreateDataOfType(8, 8, RDP_SINT16, 5);
    res.bCreateDataOfType(6, 6, RDP_FLOAT32, 5);
    in.SetValue(3);
    dem.SetValue(100);
    const uint8_t* p = data;
    size_t left = size;
    TakeTag(dem, kGeoCoordTagId, 72, p, left);
    TakeTag(dem, kFrameSizeTagId, 24, p, left);
    TakeTag(dem, kTransformTagId, 56, p, left);
    TakeTag(in, kRDPTagStats, 1064, p, left);
    TakeTag(in, kRFMTagId, kRFMTagSize, p, left);
    static const Geocod_Data_Struct record = SyntheticRecord();
    static COrthogen* const model = [] {
        auto* m = new COrthogen;
        Geocod_Data_Struct r = record;
        m->InitLagrange(0, r);
        return m;
    }();
    ImgFilesStruct files;
    files.record = record;
    files.output = out;
    files.frame.top = 45.01 * 0.017453292519943295;
    files.frame.left = 10.05 * 0.017453292519943295;
    files.frame.step1 = 1e-4;
    files.frame.step2 = 1e-4;
    DatumParamTag datum{};
    CFileLayer a, b, c, d, e;
    model->Orthorectification_Ex_OpenMP(a, &in, 0, b, &dem, 0, c, &res, d, nullptr, e, nullptr,
                                        files, datum, 1, nullptr, nullptr, 1, 0, 1);
    return 0;
}
