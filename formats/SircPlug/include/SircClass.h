#pragma once
// CSIRCClass: the reader of SIR-C CEOS products (an image file and its leader), one object per
// operation.
//
// Image file: the descriptor (description 1339) gives samples per line, lines and channels;
// every line record is as long as the descriptor record, its samples from byte 12. The first
// int32 (record sequence number 1) and the record length tell the byte order of the headers.
//
// Leader walk: the file descriptor (1346) counts the records that follow, in the order data set
// summary, map projection, platform position, attitude, then per channel radiometric data,
// radiometric compensation, data quality summary, data histograms, range spectra and radar
// parameters, then detailed processing and calibration. Every record is stepped over by its own
// length field; a record that runs past the file, or whose length would not advance, ends the
// walk with a failure. Of each repeated kind the first kSircMaxChannels records are kept; the
// others are stepped over. The data set summary's "Product type specifier" gives the product
// case.
//
// Conversion: one internal raster file per output channel (the output path itself for a single
// channel), all with the same tags. Samples come from the window (subsetX, subsetY,
// subsetWidth, subsetHeight; a width or height of 0, or one past the line, takes the rest).
// Reads are bounded by the records; a short line read ends the conversion and removes the
// files made. Multi-look detected products with several channels hold the channels one after
// another in each line record; a record too short for them is refused.
//
// Messages: each failure shows one string (caption 26803) and records its id in LastMessage().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeneralImportCEOSDlg.h"

class CMeterInfoBase;
class CeosRecordBuffer;
class RDPByteSource;

enum SircProductCase : int { kSircMld = 1, kSircMlc = 2, kSircSlc = 3 };
constexpr int kSircMaxChannels = 4;

enum SircStringId : int {
    kSircStrBitmap = 26800,
    kSircStrName = 26801,
    kSircStrWriting = 26802,
    kSircStrCaption = 26803,
    kSircStrLeaderRead = 26804,
    kSircStrLeaderIncorrect = 26805,
    kSircStrSelectLeader = 26806,
    kSircStrTagWrite = 26807,
    kSircStrGeoTags = 26808,
    kSircStrDataFile = 26809,
    kSircStrBusy = 26810,
    kSircStrFeature = 26811,
    kSircStrUnsupported = 26812,
};
// Strings of the base library used by the reader.
constexpr int kSircSharedUnsupported = 192;
constexpr int kSircSharedCreate = 201;
constexpr int kSircSharedRead = 207;
constexpr int kSircSharedMemory = 214;

std::string SircString(int id);
// A message box with the caption 26803; ids below 1000 are the base library's.
void SircMessage(int id);

// The channel's name: the first four characters of the indicator with everything but letters
// and digits removed.
std::string SircChannelName(const std::string& indicator);
// Case of a product type text: 3 single-look complex, 2 multi-look complex, 1 multi-look
// detected, 0 none.
int SircProductCaseOf(const std::string& productType);
// Scale of a sample group: (b1 / 254 + 1.5) * 2^b0, single precision.
float SircScale(int8_t exponent, int8_t mantissa);

class CSIRCClass {
public:
    CSIRCClass();
    virtual ~CSIRCClass();
    CSIRCClass(const CSIRCClass&) = delete;
    CSIRCClass& operator=(const CSIRCClass&) = delete;

    // 1 when the file starts with record 1 of a non-zero length, in host order (flag 0) or
    // byte-reversed (flag 1).
    int TestSIRCImageFile(const char* path);
    // The same with a record length of 720.
    int TestSIRCLeaderFile(const char* path);
    // The leader's records; the product case 1..3, or 0 (a message was shown).
    int FillLeaderTags(const char* leaderPath);
    // The same over the bytes of a leader file.
    int FillLeaderTags(const RDPByteSource& leader);
    // The image descriptor of a file that passed TestSIRCImageFile: width, lines, channels and
    // the format text; false when it cannot be read.
    bool ReadImageDescriptor(const char* imagePath);
    // Tags 0, 303, 307, 309, 1001, 302, 308 and 1000 for the window; 1, or 0 when the
    // geocoding record cannot be built.
    int FillGeographicalTags(int x0, int y0, int width, int height, int pixelType, int productCase);
    // 1 written, 0 failed (files made are removed).
    int WriteSIRCtoRDP(const char* outputPath, const CEOSImportStruct& record,
                       CMeterInfoBase* progress);

    int GetIntelMotorola() const { return m_order; }
    int LastMessage() const { return m_message; }

    // Image.
    int m_order = 0;
    int m_width = 0, m_height = 0, m_channels = 0, m_recordLength = 0;
    std::string m_format;

    // Leader records (destination layouts of their descriptions) and how many of each kind.
    std::unique_ptr<CeosRecordBuffer> m_descriptor, m_summary, m_map, m_platform, m_attitude,
        m_processing, m_calibration;
    std::vector<std::unique_ptr<CeosRecordBuffer>> m_radiometric, m_compensation, m_quality,
        m_histogram, m_spectra, m_radar;
    int m_case = 0;

    // Ready-made tags of the window.
    std::vector<uint8_t> m_tag0, m_tag303, m_tag307, m_tag309, m_tag1001, m_tag302, m_tag308,
        m_tag1000, m_tag306, m_tag321;

private:
    void Fail(int id);
    int m_message = 0;
};

// Pixel type (2), width and lines of a SIR-C image file; 1 or 0.
int GetSircFileInfo(const char* path, int* pixelType, int* width, int* height);
