#pragma once
// What the two Envisat formats know of a file from its headers: the size and pixel type of
// an ASAR product's measurement data set (MDS1) or of an AUX_LSM file's 1-degree grid, and
// the size provider that the import dialog asks for the image size.
//
// TestAsarProduct: MDS1 and MDS2 count when their DSD has a size other than 0; neither: 0.
// Width is LINE_LENGTH, height MDS1's record count; DATA_TYPE UBYTE gives pixel type 1
// (1 byte), UWORD 3 (2 bytes), anything else 4 (2 bytes), and SAMPLE_TYPE COMPLEX adds 10
// and doubles the sample size. A product that has MDS2 but no MDS1 is refused (0).
// TestAuxLsmFile answers 1 for any file whose headers can be read; the 1-degree grid
// ("ADS Surface Flag @ 1 deg res") gives width DSR_SIZE / sample size and height NUM_DSR,
// or leaves the record zero when it is missing. Both answer 0 for an empty path or a file
// that cannot be opened; headers that do not fit the file read as empty.
#include <cstdint>
#include <string>

#include "EnvisatHeader.h"
#include "PropertyPages.h"

namespace envisat {

struct EnvisatFileInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelType = 0;
    int32_t sampleSize = 0;
    int32_t mdsCount = 0;
};

inline constexpr const char* kLsmOneDegree = "ADS Surface Flag @ 1 deg res";
inline constexpr const char* kLsmTenthDegree = "ADS Surface Flag @ .1 deg re";
inline constexpr const char* kLsmHundredthDegree = "ADS Surface Flag @ .01 deg r";

int TestAsarProduct(const char* path, EnvisatFileInfo* out);
int TestAuxLsmFile(const char* path, EnvisatFileInfo* out);

// The same from headers already read.
int AsarInfoFromHeaders(const asaHeader& sph, EnvisatFileInfo& out);
void LsmInfoFromHeaders(const asaHeader& sph, EnvisatFileInfo& out);

// The size providers of the import properties dialog (format command 17): width and height
// of the product, the size left as it came when the file is not such a product.
class InterfaceFormat final : public IImageSize {
public:
    void GetImageSize(const char* path, int size[2]) override;
};

class InterfaceFormatMask final : public IImageSize {
public:
    void GetImageSize(const char* path, int size[2]) override;
};

}  // namespace envisat
