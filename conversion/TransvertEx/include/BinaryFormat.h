#pragma once
// Raw binary rasters, sub-format 1 of TransvertEx ("Binary data", any extension): the user
// describes the file (header, line and sample lengths, size, pixel type, byte order, subset)
// and the description becomes the in-place read fields of a CreateViewStruct; the import copies
// the described pixels into an internal raster file, the export writes the pixel block of an
// internal raster file as a bare raw file (width x pixel size bytes per row).
//
// DopParamBinary lets an outside caller pre-set the image size and name the product
// annotations attached to an imported file. Kind 1 defines its buffer as a record:
//   int32 total size, int32 width, int32 height, int32 offset of the first annotation path,
//   int32 offset of the second (both zero-terminated texts inside the record).
// The object owns its buffer (new[]); copies copy a kind-1 record by its size, so no two
// objects ever hold the same buffer.
#include <cstdint>
#include <string>

struct CreateViewStruct;

constexpr unsigned long kBinaryCapabilities = 0x1D808;

class DopParamBinary {
public:
    explicit DopParamBinary(int kind = 0, char* buffer = nullptr);
    DopParamBinary(const DopParamBinary& other);
    DopParamBinary& operator=(const DopParamBinary& other);
    ~DopParamBinary();

    int32_t kind;
    char* buffer;

    // Kind 1 with a buffer: the record's total size; 0 otherwise.
    int32_t RecordSize() const;
    // Kind 1 record of at least 12 bytes: its width and height.
    bool bImageSize(int& width, int& height) const;
    // Annotation path 0 or 1 of a kind-1 record above 20 bytes; empty when absent or when the
    // offset or the text's end lie outside the record.
    std::string AnnotationPath(int which) const;
};

extern DopParamBinary g_DopParamBinary;

// The file's description as the parameter dialog holds it.
struct BinaryDescription {
    int64_t header = 0;  // bytes before the first line
    int64_t line = 0;    // bytes from line to line
    int64_t sample = 0;  // bytes from sample to sample
    int64_t width = 0;   // samples per line
    int64_t height = 0;  // lines
    bool subset = false;
    int64_t x = 0, y = 0, subsetWidth = 0, subsetHeight = 0;
    int type = 1;            // pixel type code
    bool bigEndian = false;  // MOTOROLA
    bool phase = false;      // view mode, complex data shown as phase
    int stretchMode = 0;     // position in the stretch-mode list
    double lower = 0, upper = 0, k = 0;
};

// Control ids of the dialog named by a failed check.
enum BinaryControl : int {
    kBinHeaderEdit = 1624,
    kBinLineEdit = 1626,
    kBinSampleEdit = 1627,
    kBinWidthEdit = 1620,
    kBinHeightEdit = 1621,
    kBinSubsetX = 1554,
    kBinSubsetY = 1555,
};

struct BinaryCheck {
    int stringId = 0;  // 0: the description fits the file
    int control = 0;   // the edit to focus
};

// The checks of Open in their order, against the file's size.
BinaryCheck CheckBinaryDescription(const BinaryDescription& d, int64_t fileSize);
// Writes the description into the view record (window 0, 0, no decimation; option bits
// 0x100, 0x200 for big-endian samples, 0x1 for phase in view mode).
void FillBinaryView(const BinaryDescription& d, bool viewMode, CreateViewStruct& view);
// Size in whole kilobytes implied by the description.
int64_t BinaryDescribedKilobytes(const BinaryDescription& d);

// The command function of sub-format 1. Command 14 (export) answers the capability word when
// the raw file was written, 0 after a failure (a message names it: the raster unreadable, the
// file not made, or not written, a full disk by its own text) or a cancellation; the old file
// stays.
unsigned long GetBinaryFileInfo(const char* path, int command, void* data, int64_t param);
int TestBinaryFile(const char* path);
