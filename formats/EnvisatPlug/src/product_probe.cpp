// The file tests of the two Envisat formats and their size providers.
#include "EnvisatProduct.h"
#include "RDPFormat.h"

namespace envisat {

namespace {

// Any type other than the two named ones, an empty text included, is taken as code 4 with two
// bytes. The size is therefore never zero, and LsmInfoFromHeaders can divide by it.
void typeOf(const std::string& dataType, int32_t& type, int32_t& size) {
    if (dataType == "UBYTE") {
        type = 1;
        size = 1;
    } else if (dataType == "UWORD") {
        type = 3;
        size = 2;
    } else {
        type = 4;
        size = 2;
    }
}

// Common frame of both file tests: opens the file, reads the headers and lets read fill the info.
// The caller's structure is reset at the start and filled on success alone, so a failure leaves no
// stale values in it.
template <class Read>
int withHeaders(const char* path, EnvisatFileInfo* out, Read read) {
    EnvisatFileInfo info;
    if (out) *out = info;
    if (!path || !*path) return 0;
    RDPFileSource file(path);
    if (!file.bIsOpen()) return 0;
    asaHeader mph, sph;
    // Headers that do not fit the file read as empty.
    ReadN1Headers(file, mph, sph);
    const int ok = read(sph, info);
    if (out && ok) *out = info;
    return ok;
}

}  // namespace

// MDS1 is the one condition for success; MDS2 just raises the count to 2.
int AsarInfoFromHeaders(const asaHeader& sph, EnvisatFileInfo& out) {
    out = EnvisatFileInfo{};
    const asaDsd* mds1 = sph.PresentDsd("MDS1");
    const asaDsd* mds2 = sph.PresentDsd("MDS2");
    if (!mds1) return 0;
    out.mdsCount = mds2 ? 2 : 1;
    out.width = sph.Int("LINE_LENGTH");
    out.height = mds1->recordCount;
    typeOf(sph.Value("DATA_TYPE"), out.pixelType, out.sampleSize);
    // A complex sample is a pair of components: type 4 with 2 bytes becomes type 14 with 4 bytes.
    if (sph.Value("SAMPLE_TYPE") == "COMPLEX") {
        out.pixelType += 10;
        out.sampleSize *= 2;
    }
    return 1;
}

void LsmInfoFromHeaders(const asaHeader& sph, EnvisatFileInfo& out) {
    out = EnvisatFileInfo{};
    const asaDsd* grid = sph.PresentDsd(kLsmOneDegree);
    if (!grid) return;
    typeOf(grid->type, out.pixelType, out.sampleSize);
    // A record is one row of the grid, so 720 bytes of two-byte cells give a width of 360.
    out.width = grid->recordSize / out.sampleSize;
    out.height = grid->recordCount;
}

int TestAsarProduct(const char* path, EnvisatFileInfo* out) {
    return withHeaders(path, out, [](const asaHeader& sph, EnvisatFileInfo& info) {
        return AsarInfoFromHeaders(sph, info);
    });
}

// The grid is not a condition here: a file that opens gives 1, with the default info if the grid
// is not present.
int TestAuxLsmFile(const char* path, EnvisatFileInfo* out) {
    return withHeaders(path, out, [](const asaHeader& sph, EnvisatFileInfo& info) {
        LsmInfoFromHeaders(sph, info);
        return 1;
    });
}

// On failure the caller's two values are left untouched.
void InterfaceFormat::GetImageSize(const char* path, int size[2]) {
    EnvisatFileInfo info;
    if (!size || !TestAsarProduct(path, &info)) return;
    size[0] = info.width;
    size[1] = info.height;
}

void InterfaceFormatMask::GetImageSize(const char* path, int size[2]) {
    EnvisatFileInfo info;
    if (!size || !TestAuxLsmFile(path, &info)) return;
    size[0] = info.width;
    size[1] = info.height;
}

}  // namespace envisat
