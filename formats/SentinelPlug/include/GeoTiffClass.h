#pragma once
// CGeoTiffClass: reads the first image directory of a (Geo)TIFF measurement file with its
// GeoTIFF keys and writes a window of it, rows chosen by a row list, into an internal raster
// file, optionally multiplying each complex 16-bit sample by a deramping phase.
//
// The header and the directory are read by the GeoTIFF plug-in's reader (gtiff::CGeoTiffClass,
// which also holds the open file), of classic TIFF files only (version 42); this class
// interprets them for a measurement. The EPSG codes are the GeoTIFF plug-in's table.
//
// The class decodes uncompressed and PackBits images stored one row per strip itself, with
// every read checked against the file's size (with two threads or more, uncompressed rows are
// read ahead on a thread of their own while the rows before are written); any other strip
// layout or compression (ZSTD, Deflate, LZW, ...) is read through libtiff, and an image
// libtiff cannot decode is refused with "Unsupportable type of image compression". Every failure shows one message box
// (printed in a console program) and makes WriteTIFFtoRDP answer 0.
//
// GetStringInfo and get_key_val describe the directory and the GeoTIFF keys of the open file
// as text (call them after FillRDPParameters); the projected system's name comes from the
// plug-in's table of WGS 84 UTM zone codes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GeoReferenceData.h"
#include "ImportUnits.h"
#include "plat/mfc/cstring.h"

class CMeterInfoBase;

namespace sentinel {
class CDerampingInfo;
}
namespace gtiff {
class CGeoTiffClass;
}

class CGeoTiffClass {
public:
    using Subset = GeoTiffSubset;

    struct Key {
        uint16_t tag = 0;
        int32_t size = 0;  // bytes of one element
        uint16_t type = 0;
        uint32_t count = 0;
        std::vector<uint8_t> values;  // count * size bytes, host byte order
        // Element i as an integer (BYTE/SHORT/LONG and signed forms) or a real.
        int64_t Int(uint32_t i = 0) const;
        double Real(uint32_t i = 0) const;
    };

    CGeoTiffClass();
    ~CGeoTiffClass();
    CGeoTiffClass(const CGeoTiffClass&) = delete;
    CGeoTiffClass& operator=(const CGeoTiffClass&) = delete;

    int WriteTIFFtoRDP(const char* tiffPath, const char* rdpPath, int pixelType,
                       CMeterInfoBase* progress, const Subset& subset,
                       const std::vector<int>& rows, const sentinel::CDerampingInfo* deramp);

    int OpenGeoTiff(const char* path);
    // Header and first directory from bytes already in memory (fuzzing and tests).
    int OpenGeoTiffBytes(std::vector<uint8_t> bytes);
    void CloseGeoTiff();
    int ReadTiffHeaderAndKeys();
    int FillRDPParameters();
    int GeoTiffTagRead(const Key& directory);
    int FillGeographicalTags();
    // 1 when the file opens, its first directory reads and a datum is identified; else 0.
    // The file is closed again.
    int IsFileGeoTiff(const char* path);
    static int SizeCalculate(uint16_t type);
    // Copies one element of the type's size (nothing for an unknown type).
    static void ReadKeyData(const void* source, void* destination, int type);
    static void SwapData(uint8_t* data, int sampleSize, int count, int flag);
    // PackBits decoding of one strip into out (exactly out.size() bytes wanted); false when
    // the strip ends first.
    static bool UnpackBits(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out);

    // Text reports: the directory entries with their meanings (answers 0; the text is
    // emptied first), and the TIFF and GeoTIFF keys (appended to the text).
    int GetStringInfo(CString& text);
    void get_key_val(CString& text);

    // What was read.
    bool BigEndian() const { return m_bigEndian; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Compression() const { return m_compression; }
    int Photometric() const { return m_photometric; }
    int BitsPerSample() const { return m_bits.empty() ? 0 : m_bits[0]; }
    int SamplesPerPixel() const { return m_samplesPerPixel; }
    int RowsPerStrip() const { return m_rowsPerStrip; }
    const std::vector<Key>& Keys() const { return m_keys; }
    const ProjectionParamTag& Projection() const { return m_projection; }
    const DatumParamTag& Datum() const { return m_datum; }
    // The window WriteTIFFtoRDP wrote (the subset cut to the image).
    const Subset& LastWindow() const { return m_window; }
    bool HasKey(int id) const;
    int ShortKey(int id) const;
    double DoubleKey(int id) const;
    const Key* FindKey(uint16_t tag) const;

private:
    bool ReadAt(uint64_t offset, void* dst, size_t n) const;
    uint64_t FileSize() const;
    bool OwnReaderFits() const;
    int CopyOwn(class CFileLayer& layer, const Subset& w, const std::vector<int>& rows, int B,
                const sentinel::CDerampingInfo* deramp, CMeterInfoBase* progress);
    int CopyLibtiff(class CFileLayer& layer, const Subset& w, const std::vector<int>& rows,
                    int B, const sentinel::CDerampingInfo* deramp, CMeterInfoBase* progress);

    std::string m_path;
    std::unique_ptr<gtiff::CGeoTiffClass> m_tiff;  // the header, directory and bytes
    bool m_bigEndian = false;
    std::vector<Key> m_keys;
    int m_width = 0, m_height = 0;
    int m_compression = 1, m_photometric = 1, m_samplesPerPixel = 1, m_rowsPerStrip = 0;
    int m_planar = 1, m_sampleFormat = 1, m_orientation = 1;
    bool m_tiled = false;
    std::vector<int> m_bits;
    std::vector<uint64_t> m_stripOffsets, m_stripCounts;
    std::vector<double> m_tiePoints;
    double m_scale[3] = {0, 0, 0};
    bool m_fromTransformation = false;
    std::vector<double> m_geoDoubles;
    std::vector<std::pair<int, double>> m_geoKeys;  // id, value
    Subset m_window;
    ProjectionParamTag m_projection{};
    DatumParamTag m_datum{};
};

// Name of code in a table of "NAME= CODE" lines (the form of the zone table): the text before
// the first '=' of the first line whose number is code, without leading blanks and line ends;
// empty when no line has it. Lines beyond the first 4096, or longer than 256 bytes, are not read.
std::string CodeNameFromTable(std::string_view table, int code);
// The name of a projected coordinate system code from the plug-in's zone table; empty when
// the table does not list it.
std::string ProjectedCsName(int code);

// Message of the class: a box with caption "Geo TIFF Import/Export" and the text of id.
void GeoTiffMessage(int id);
