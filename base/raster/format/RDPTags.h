#pragma once
// Fixed tag records of the internal raster file (ids 0, 2-6, 201), the rules shared by all
// tags, and the tag dictionary that describes tags field by field.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

enum RDPTagId : int32_t {
    kRDPTagImage = 0,
    kRDPTagData = 1,
    kRDPTagStats = 2,
    kRDPTagPhaseStats = 3,
    kRDPTagPreview = 4,
    kRDPTagRealImagMinMax = 5,
    kRDPTagPreviewEx = 6,
    kRDPTagPalette = 201,
    kRDPTagXmlMain = 1000000,
    kRDPTagXmlGeoref = 1000001,
};

// Ids 0 to 4 describe the raster's own pixels: never copied, no copy flag.
constexpr int32_t kRDPFirstCopyableTag = 5;

// True for a tag with id 5 or more whose bytes 4-7 (the copy flag) are nonzero.
bool bRDPIsCopyTag(int32_t id, const void* record, int64_t size);

constexpr int kRDPPreviewSide = 200;
constexpr int kRDPPreviewBytes = kRDPPreviewSide * kRDPPreviewSide;

#pragma pack(push, 1)

struct RDPImageTag {
    int32_t length = 24;
    int32_t width = 0;
    int32_t height = 0;
    int32_t type_data = 0;
    int32_t flag = 0;
    int32_t data_tag = kRDPTagData;
};

// Tags 2 (values, or amplitude of complex types) and 3 (phase of complex types).
struct StatsTag {
    int32_t length = 1064;
    int32_t stats_ready = 0;
    double min = DBL_MAX;
    double max = -DBL_MAX;
    double dev = 0;
    double mean = 0;
    uint32_t histogram[256] = {};
};

// Tag 4 of real types: 200 x 200 bytes, rows bottom-up.
struct PreViewTag {
    int32_t length = 40004;
    uint8_t data[kRDPPreviewBytes] = {};
};

// Tag 4 of complex types: amplitude then phase (0..2 pi as 255 / (2 pi)), rows bottom-up.
struct PreViewTagComplex {
    int32_t length = 80004;
    uint8_t ampl[kRDPPreviewBytes] = {};
    uint8_t phase[kRDPPreviewBytes] = {};
};

// Tag 5, complex types only.
struct RealImagMinMaxTag {
    int32_t length = 40;
    int32_t copy_flag = 0;
    double real_min = DBL_MAX;
    double real_max = -DBL_MAX;
    double imag_min = DBL_MAX;
    double imag_max = -DBL_MAX;
};

// Tag 6. In memory always the largest size; the stored length follows the pixel type.
struct PreViewExTag {
    static constexpr int kMaxSize = 400012;

    uint32_t length = kMaxSize;
    uint32_t copy_flag = 0;
    int32_t type_data = 0;
    uint8_t data[kMaxSize - 12] = {};

    // Stored length for a pixel type; 0 for codes outside 1..16.
    static int s_iGetSizeByTypeData(int type);
    // Type 10 is recorded as 9.
    void SetTypeData(int type);
    uint8_t* GetByteDataAmpl() { return data; }
    uint8_t* GetByteDataPhase() { return type_data > 8 ? data + kRDPPreviewBytes : nullptr; }
    uint8_t* GetSourceData() { return data + (type_data < 9 ? 1 : 2) * kRDPPreviewBytes; }
};

// Tag 201: red, green, blue and an ignored fourth byte per entry.
struct RDPPaletteTag {
    int32_t length = 1032;
    int32_t copy_flag = 1;
    uint8_t entries[256][4] = {};
};

#pragma pack(pop)

static_assert(sizeof(RDPImageTag) == 24);
static_assert(sizeof(StatsTag) == 1064);
static_assert(sizeof(PreViewTag) == 40004);
static_assert(sizeof(PreViewTagComplex) == 80004);
static_assert(sizeof(RealImagMinMaxTag) == 40);
static_assert(sizeof(PreViewExTag) == 400012);
static_assert(sizeof(RDPPaletteTag) == 1032);

// ---- tag dictionary -------------------------------------------------------------------

constexpr unsigned kRDPTagDictionaryId = 136;  // resource "BINARY" 136 of Sarcore

// The dictionary text in language 1033 or 1049 (any other language gives the English one):
// CR LF lines, depth by leading tabs, key and value separated by a tab, UTF-8.
std::string_view svGetTagDictionaryText(int language);

// Resource "BINARY" 124 of Sarcore (language neutral): magic "KZTD", int32 record count, then per
// tag 301, 302, 303, 307, 305 a record {int32 length, int32 tag id, caption, int32 field count,
// per field: name, int32 type code, int32 size}, texts as int32 length with terminator and bytes
// in code page 1251. Built from the Russian dictionary.
constexpr unsigned kRDPFieldDescriptionsId = 124;
std::string strBuildFieldDescriptions();
