#pragma once
// CCondorClass: the reader of Condor CEOS products. A product is a folder of CEOS files:
// the image file (chosen by the user), the leader "LEA_01.001", the trailer "TRA_01.001",
// the volume directory "VDF_DAT.001" and the null file "NUL_DAT.001".
//
// Image file: a 16252-byte file descriptor record (description 1329; its "File name" names
// the product), then one line record per line: a 192-byte prefix (RecordHeaderRaw for RAW
// products, RecordHeaderProcessed for the others) and the samples. The first line record is
// numbered 2; when that number reads 2 as stored the prefixes are little-endian, otherwise
// big-endian and swapped field by field. Samples: RAW one byte per complex sample (real in
// the high, imaginary in the low four bits, each minus 7); SLC two big-endian int16; SGD and
// SCD one big-endian uint16.
//
// Leader and trailer: chains of CEOS records, walked by each record's own length field; a
// chain whose lengths do not add up to the file is not used, and its records stay zero.
// Where the data set summary then gives no Earth ellipsoid, the datum record takes WGS 84's
// axes with a warning; the FKA reader, whose geometry needs the summary, refuses the product.
//
// Every read is bounded by the file: a length or count taken from a file is checked
// before it is used. Line records longer than the line buffer, and more line records than
// the descriptor announces, are refused with a message. The product family's texts and
// names come from the variant the object is built with (CondorVariant.h), so CCondorClass
// and CCondorFKAClass are one reader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CondorRecords.h"
#include "CondorVariant.h"
#include "GeneralImportCEOSDlg.h"
#include "NewTimePrec.h"
#include "plat/mfc/cstring.h"

class CMemoryMapRDP;
class CMeterInfoBase;
class RDPByteSource;
struct CreateViewStruct;

// The request of command 0x40000.
struct CondorGeoRequest {
    int32_t width;
    int32_t height;
    CMeterInfoBase* progress;
};
// Scene geo-reference record: datum (0), projection (136), geocoding tag (306), corners
// tag (1290), transform tag (1362), pointer to a new[] per-line table (1418; the caller
// frees it with delete[]).
constexpr int kCondorGeoRecordSize = 1426;

class CCondorClass {
public:
    CCondorClass();  // Condor's variant (defined by CondorPlug)
    explicit CCondorClass(const CondorVariant& variant);
    CCondorClass(const CCondorClass& other);
    CCondorClass& operator=(const CCondorClass& other);
    virtual ~CCondorClass();

    // Product type code (0 RAW, 1 SLC, 2 detected) of the image file, -1 when it is none of
    // the variant's; sets pixel type, bytes per sample and sample format.
    int GetProductType(CString imagePath, CMemoryMapRDP* mapped = nullptr);
    int ProductTypeOf(const RDPByteSource& image);
    int TestLeaderFile(CString path);
    int TestTrailerFile(CString path);
    int TestVdfFile(CString path);
    // Width, height and the leader and trailer records; 1 or 0.
    int ReadFileDimentions(CString imagePath, CMemoryMapRDP* mapped, CString leaderPath,
                           CString trailerPath, int productType);
    // The conversion into an internal raster file; 1 written, 0 failed (messages shown).
    int WriteCondorToRDP(CString imagePath, CMemoryMapRDP* mapped, CString outputPath,
                         CreateViewStruct* view, CEOSImportStruct record,
                         CondorAdditionalImportStruct extra, CMeterInfoBase* progress);
    // The tags of an output raster written by WriteCondorToRDP; 1 when all were written.
    int FillRDPTags(CString outputPath, CMemoryMapRDP* output, CString imagePath,
                    CMemoryMapRDP* mapped, CreateViewStruct* view, CEOSImportStruct record,
                    CMeterInfoBase* progress);
    // Scene geo-reference of command 0x40000 (request: width, height, progress; record of
    // 1426 bytes); 1 when complete.
    int GetGeoCord(CString imagePath, void* request, void* record);

    PlatformPositionParamCondor getPlatformPosition() const { return m_ppr; }
    void setPlatformPosition(const PlatformPositionParamCondor& p) { m_ppr = p; }
    int writePlatformPosition();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetType() const { return m_pixelType; }
    int GetPixelSize() const { return m_bytesPerSample; }
    int GetIntelMotorola() const { return m_byteOrder; }
    int SampleFormat() const { return m_sampleFormat; }

    static void SwapRecordHeaderRaw(RecordHeaderRaw* h, int flag);
    static void SwapRecordHeaderProcessed(RecordHeaderProcessed* h, int flag);
    static void SwapData(unsigned char* data, int length, int count, int flag);
    static void SwapData_2(unsigned char* p, int count = 1);
    static void SwapData_4(unsigned char* p, int count = 1);
    static void ReadBuffer(const unsigned char* bits, int64_t* values, const unsigned char* widths,
                           const int* signedFlags, int* unused, int count);
    static void DecToBinary(unsigned char value, unsigned char* bits, int order);

    // What the line index found (IndexFile).
    struct LineIndex {
        std::vector<int64_t> offsets;   // file offset of every line record
        std::vector<int32_t> sequence;  // its sequence number
        int firstSequence = 0;
        int lastPixel = 0;
        int lastMinusFirst = 0;
    };
    // The byte order of the line prefixes (1 when the first line record is numbered 2,
    // else 0), and the image size from the file descriptor and the first line record
    // (1, or 0 when unreadable or empty); ReadFileDimentions without the leader and trailer.
    int ImageByteOrder(const RDPByteSource& image);
    int ImageSize(const RDPByteSource& image);
    // Walks the line records of the image file; 0 after its message.
    int IndexFile(const RDPByteSource& image, CMeterInfoBase* progress, LineIndex& index);

    // Decoded records (zero when not found) and the values the line prefixes gave.
    const CondorDss& Dss() const { return m_dss; }
    const CondorDpp& Dpp() const { return m_dpp; }
    const CondorAttitude& Attitude() const { return m_att; }
    const unsigned char* ImageDescriptor() const { return m_ifd.data(); }
    const std::vector<double>& RowCoordinates() const { return m_rows; }
    const NewTimePrec& FirstLineTime() const { return m_firstTime; }
    const NewTimePrec& LastLineTime() const { return m_lastTime; }
    double FirstSlantRange() const { return m_slantRange; }
    const double* Corners() const { return m_corners; }
    const CondorVariant& Variant() const { return *m_variant; }

    // The message of id of the variant's table under its caption.
    void Message(unsigned id) const;

protected:
    void Init();
    bool ReadPrefix(const RDPByteSource& src, int64_t at, RecordHeaderProcessed& out) const;
    void TakeLine(const RecordHeaderProcessed& h, int row, bool first, bool last);

    const CondorVariant* m_variant;
    int m_width = 0;
    int m_height = 0;
    int m_byteOrder = 0;
    int m_pixelType = 12;
    int m_bytesPerSample = 2;
    int m_sampleFormat = 0;
    NewTimePrec m_firstTime{1, 0.0};
    NewTimePrec m_lastTime{1, 0.0};
    double m_slantRange = 0;
    double m_corners[8] = {};
    std::vector<double> m_rows;        // six doubles a line
    std::vector<unsigned char> m_ifd;  // decoded image file descriptor
    CondorFileDescriptor m_leaderFd{};
    CondorFileDescriptor m_trailerFd{};
    CondorDss m_dss{};
    CondorHistogram m_histogram{};
    CondorDpp m_dpp{};
    PlatformPositionParamCondor m_ppr{};
    CondorAttitude m_att{};
    std::string m_leaderPath;
    int m_pprOffset = 0;
    // Raw values of the image file descriptor used by RAW products (P, N, D).
    int32_t m_pri = 0, m_delayCount = 0, m_delayRest = 0;
};

// The reader of the FKA kind: the variant of CondorFkaPlug.
class CCondorFKAClass : public CCondorClass {
public:
    CCondorFKAClass();  // defined by CondorFkaPlug
};
