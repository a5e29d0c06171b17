#pragma once
// CRadarsatClass: the reader of RADARSAT-1 CEOS products (an image file with its optional
// leader "LEA_01.001" and trailer "TRA_01.001"), one object per operation.
//
// Recognition: the "File name" of the image file descriptor (description 1328) is
// "RSAT-1-SAR-" and a product code; the code gives the kind, pixel type and sample size.
// File parameters: the first line prefix gives the byte order and the line width; the leader
// and trailer are walked by each record's own length field and their records are found by
// their CEOS record type codes (a leader of 2 to 11 whole records and a trailer of 1 to 9 are
// usable). The decoded records keep the destination layout of their descriptions.
//
// Line index: processed kinds step from line to line by the prefix's record length; raw data
// steps by the record length too, and where the next record does not begin with the auxiliary
// header's sync marker, searches forward from past the current auxiliary header for the next
// marker. The index holds at most kRsatMaxLines lines; a longer file is refused.
//
// Conversion: the window (subsetX, subsetY, subsetWidth, subsetHeight of the import record;
// a width or height of 0 takes the rest of the image) is assembled in memory and written at
// the end, so a failed import leaves no main output. Raw lines are placed by their sequence
// number; lines missing from the file are zero rows. Every read is bounded by the file: a
// record shorter than the samples a line needs gives zero samples, not a read beyond it.
//
// Messages: each failure shows one string of the plug-in's table (caption 27102) and records
// its id in LastMessage(); 0 when nothing was shown. A file that is no RADARSAT-1 product is
// refused by ExplainRefusal naming why (no file descriptor, or the file name it holds), and
// an image file cut within a line record by the line and the count its descriptor announces.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GeneralImportCEOSDlg.h"

class CMeterInfoBase;
class CeosRecordBuffer;
class RDPByteSource;

using RadarsatAdditionalImportStruct = RadarSatReportOptions;

enum RadarsatProductKind : int {
    kRsatRaw = 0,
    kRsatSlc = 1,
    kRsatSgf = 2,
    kRsatSgx = 3,
    kRsatSpg = 4,
    kRsatSsg = 5,
    kRsatScn = 6,
    kRsatScw = 7,
};

constexpr int kRsatDescriptorLength = 16252;
constexpr int kRsatPrefixLength = 192;
constexpr int kRsatAuxLength = 50;
constexpr int kRsatMaxLines = 1000000;
constexpr uint8_t kRsatSyncMarker[4] = {0x35, 0x2E, 0xF8, 0x53};

// String ids of the plug-in's table.
enum RadarsatStringId : int {
    kRsatStrBitmap = 27100,
    kRsatStrName = 27101,
    kRsatStrCaption = 27102,
    kRsatStrParameters = 27103,
    kRsatStrCreate = 27104,
    kRsatStrOpen = 27105,
    kRsatStrRead = 27106,
    kRsatStrWriting = 27107,
    kRsatStrIndexing = 27130,
    kRsatStrCodeRaw = 27131,
    kRsatStrCodeScn = 27132,
    kRsatStrCodeScw = 27133,
    kRsatStrCodeSgf = 27134,
    kRsatStrCodeSgx = 27135,
    kRsatStrCodeSlc = 27136,
    kRsatStrCodeSpg = 27137,
    kRsatStrCodeSsg = 27138,
    kRsatStrPrefix = 27139,
    kRsatStrFileNames = 27140,
    kRsatStrBusy = 27141,
    kRsatStrFeatures = 27142,
    kRsatStrLeader = 27143,
    kRsatStrTrailer = 27144,
    kRsatStrVdf = 27145,
    kRsatStrRdpWriting = 27146,
    kRsatStrCutRecord = 27147,
    kRsatStrNoDescriptor = 27148,
    kRsatStrNotRadarsat = 27149,
    kRsatStrReport = 27150,
};

// The plug-in's string in the user's language.
std::string RadarsatString(int id);
// A message box of the plug-in (caption 27102): the string of id, or a text.
void RadarsatMessage(int id);
void RadarsatMessageText(const std::string& text);

// Day number of a year and day of year, 1 January 1900 being day 1; 0 for a year outside
// 1 to 9999 (a field no product writes).
int RadarsatDayNumber(int year, int dayOfYear);

struct RadarsatDate {
    int32_t year = 1900, month = 1, day = 1, hour = 0, minute = 0;
    double seconds = 0;
    int32_t dayNumber = 1;  // 1 January 1900 is day 1
    double secondsOfDay = 0;
};

// The 400-bit auxiliary header of a raw line, field by field.
struct RadarsatAuxData {
    uint32_t m_AuxSyncMark = 0, m_ImageRefId = 0;
    uint8_t m_PayloadMode = 0, m_ImageStatus = 0, m_CalibrStatus = 0, m_Fault = 0, m_Warning = 0;
    uint8_t m_ImageType = 0, m_ScanS_StripM = 0, m_HPMCReady = 0, m_AutoMode = 0;
    uint8_t m_ReplicaAGC = 0, m_Attenuator = 0, m_PulseWaveformNum = 0;
    uint32_t m_Temperature = 0;
    uint16_t m_BeamSequence = 0, m_Ephemeris = 0;
    uint8_t m_NumBeams = 0, m_SampleRate = 0, m_PulseCount1 = 0, m_PulseCount2 = 0;
    uint16_t m_PRFBeam = 0;
    uint8_t m_BeamSelect = 0;
    uint16_t m_RxWinStartT = 0, m_RxWinDuration = 0;
    uint16_t m_Attitude[6] = {};
    uint32_t m_AttitudeFlag[6] = {};
    uint16_t m_Days = 0;
    uint32_t m_Seconds = 0;
    uint16_t m_Mseconds = 0, m_Counts = 0;
    uint32_t m_IsDefault = 0, m_IsReplica = 0;
    uint8_t m_RxAGCSetting = 0;
};

// Decodes the 50 bytes (most significant bit first).
void DecodeRadarsatAux(const uint8_t* bytes, RadarsatAuxData& out);
// Complex replica samples for an ADC sampling rate code: 1440, 822, 576 or 0.
int RadarsatReplicaLength(int sampleRate);
// Echo sample code to its value: 0..7 as they are, 8..14 to -7..-1, 15 and above 0.
int8_t RadarsatEchoValue(uint8_t code);
// Replica sample code to its value: 10 v + 5 for 0..7, 10 v - 155 for 8..15, 0 above.
int8_t RadarsatReplicaValue(uint8_t code);
// The first offset at or after from where the four sync marker bytes stand; -1 when none.
int64_t FindRadarsatSyncMarker(const RDPByteSource& src, int64_t from);
// Whole records of a CEOS file walked by their length fields (big-endian at byte 8), stopping
// at the end, at a record that would pass the end or does not advance, or at limit records.
// 0 when the first record's length exceeds the file.
int CountRadarsatRecords(const RDPByteSource& src, int limit);

struct RadarsatLineIndex {
    std::vector<int64_t> offsets;  // file offsets of the line records, in file order
    int32_t firstSequence = 0;
    int32_t lastSequence = 0;
    int32_t width = 0;
    int32_t replicaWidth = 0;
    int32_t replicaCount = 0;
    int32_t Span() const { return lastSequence - firstSequence; }
};

class CRadarsatClass {
public:
    CRadarsatClass();
    virtual ~CRadarsatClass();
    CRadarsatClass(const CRadarsatClass&) = delete;
    CRadarsatClass& operator=(const CRadarsatClass&) = delete;

    // Kind 0..7, or -1 (not a RADARSAT-1 image, missing or shorter than its first record).
    int GetProductType(const char* imagePath);
    // 1 read, 0 failed, -1 the image file disappeared after the first read.
    int ReadFileParameters(const char* imagePath, const char* leaderPath, const char* trailerPath,
                           int kind);
    // The line index of the image; 1 or 0 (a message was shown).
    int IndexFile(const char* imagePath, const CEOSImportStruct& record, CMeterInfoBase* progress,
                  RadarsatLineIndex& index);
    // The same over the bytes of an image file (kind and byte order as set).
    int IndexFile(const RDPByteSource& image, const CEOSImportStruct& record,
                  CMeterInfoBase* progress, RadarsatLineIndex& index);
    // 1 written, 0 failed (no main output left). The report of raw data (m_SaveAux) is
    // written beside its path and renamed over it once complete; a report that cannot be
    // written fails the conversion with kRsatStrReport naming it, the old report kept.
    int WriteRadarsatToRDP(const char* imagePath, const char* outputPath,
                           const CEOSImportStruct& record,
                           const RadarsatAdditionalImportStruct& options, CMeterInfoBase* progress);
    // The product tags of the written output; 1 all written, 0 stopped early.
    int FillRDPTags(const char* outputPath, const char* imagePath, const CEOSImportStruct& record);

    static void SwapRecordHeaderProcessed(uint8_t* prefix, int flag);
    static void SwapRecordHeaderRaw(uint8_t* prefix, int flag);
    // Appends one report block.
    static void WriteAuxData(FILE* file, const RadarsatAuxData& aux, int row);

    int LastMessage() const { return m_message; }
    // Why an image file does not import before its conversion starts: it does not open, has
    // no file descriptor, names no RADARSAT-1 product, or (recognised) its size does not
    // read. One message.
    void ExplainRefusal(const char* imagePath);

    // Product and size.
    int m_byteOrder = 1;
    int m_pixelType = 12;
    int m_bytesPerPixel = 2;
    int m_kind = 0;
    int m_lines = 0;
    int m_samples = 0;
    RadarsatDate m_firstDate, m_lastDate;
    double m_slantRange = 0;           // metres, first line
    double m_corners[8] = {};          // left-up, right-up, left-down, right-down (two values each)
    std::vector<double> m_lineCoords;  // six per indexed line

    // The window of the last conversion and the full size.
    int m_x0 = 0, m_y0 = 0, m_w = 0, m_h = 0, m_fullWidth = 0, m_fullHeight = 0;

    // Decoded records (destination layouts of their descriptions).
    std::unique_ptr<CeosRecordBuffer> m_imageDescriptor;    // 1328
    std::unique_ptr<CeosRecordBuffer> m_trailerDescriptor;  // 1326
    std::unique_ptr<CeosRecordBuffer> m_leaderDescriptor;   // 1310
    std::unique_ptr<CeosRecordBuffer> m_histogram;          // 1314
    std::unique_ptr<CeosRecordBuffer> m_summary;            // 1311
    std::unique_ptr<CeosRecordBuffer> m_platform;           // 1316
    std::unique_ptr<CeosRecordBuffer> m_processing;         // 1315
    bool m_haveSummary = false, m_haveHistogram = false, m_havePlatform = false,
         m_haveProcessing = false;

private:
    void Fail(int id);
    // The same with the string of id filled in (its one %d, %d or %s by the values given).
    void Fail(int id, int a, int b);
    void Fail(int id, const std::string& a);
    int IndexProcessed(const RDPByteSource& src, CMeterInfoBase* progress,
                       RadarsatLineIndex& index);
    int IndexRaw(const RDPByteSource& src, const CEOSImportStruct& record, CMeterInfoBase* progress,
                 RadarsatLineIndex& index);
    int m_message = 0;
};

// Pixel type, width and lines of a product (leader and trailer may be empty); 1 or 0.
int GetRadarsatFileInfo(const char* imagePath, const char* leaderPath, const char* trailerPath,
                        int* pixelType, int* width, int* lines);
