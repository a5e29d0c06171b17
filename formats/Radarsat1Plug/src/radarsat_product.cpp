// Recognition of RADARSAT-1 image files and the file parameters: byte order, size and the
// decoded records of the leader and trailer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CeosRecordBuffer.h"
#include "RDPFormat.h"
#include "RadarsatClass.h"

namespace {

// Recognises a RADARSAT-1 image by the file name in its CEOS descriptor and gathers the parameters
// an import needs. GetProductType must run first: it sets the pixel type and size and leaves the
// image descriptor decoded for ReadFileParameters. That method takes the byte order from the
// image, looks up the summary, histogram, processing and platform records in the leader and
// trailer, and settles the image size. The decoded records stay in the object, where FillRDPTags
// reads them. GetRadarsatFileInfo runs both steps on a temporary object, while ExplainRefusal
// turns a refusal into a message.
constexpr unsigned kDscImage = 1328, kDscTrailer = 1326, kDscLeader = 1310, kDscSummary = 1311,
                   kDscHistogram = 1314, kDscProcessing = 1315, kDscPlatform = 1316;

// CEOS record type codes (byte 5 of the record header).
constexpr int kTypeSummary = 10, kTypePlatform = 30, kTypeQuality = 60, kTypeHistogram = 70,
              kTypeProcessing = 120;

// CEOS integers are big-endian, so the bytes are assembled by hand and the result does not depend
// on the host. Widening before the shift keeps a first byte of 0x80 or more out of the sign bit of
// an int.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The records of a leader or trailer, walked by their own length fields.
struct RecordList {
    struct Entry {
        int64_t offset;
        int type;
    };
    std::vector<Entry> entries;
    explicit RecordList(const RDPByteSource& src) {
        uint8_t head[12];
        // The walk ends quietly at a header that cannot be read, or whose length is under 12 or
        // runs past the end of the file; entries found before it stay. The minimum also guarantees
        // progress, since a zero length would loop forever. Lengths of 720 and 4096 put the third
        // record at 4816.
        for (int64_t at = 0; at < src.i64Size() && src.bReadAt(at, head, 12);) {
            const int64_t length = be32(head + 8);
            if (length < 12 || at + length > src.i64Size()) break;
            entries.push_back({at, head[5]});
            at += length;
        }
    }
    // Offset of the nth record (from 0) of the type; -1 when there is none.
    int64_t Find(int type, int nth = 0) const {
        // nth counts down on records of the wanted type alone, because && skips the decrement for
        // the others. With types 10, 70, 30, 70, Find(70, 1) gives the offset of the fourth entry.
        for (const Entry& e : entries)
            if (e.type == type && nth-- == 0) return e.offset;
        return -1;
    }
};

// An optional leader or trailer. A null or empty path, a file that does not open or a record count
// out of range leaves usable false, and its records then count as 0. Keep src declared before
// records: members are built in declaration order and the walk reads src.
struct CompanionFile {
    RDPFileSource src;
    bool usable = false;
    RecordList records{src};
    CompanionFile(const char* path, int minRecords, int maxRecords)
        : src(path ? path : ""), usable(false), records(src) {
        if (!path || !*path || !src.bIsOpen()) return;
        const int n = CountRadarsatRecords(src, 12);
        usable = n >= minRecords && n <= maxRecords;
    }
};

}  // namespace

CRadarsatClass::CRadarsatClass()
    : m_imageDescriptor(std::make_unique<CeosRecordBuffer>(kDscImage, 16212)),
      m_trailerDescriptor(std::make_unique<CeosRecordBuffer>(kDscTrailer, 612)),
      m_leaderDescriptor(std::make_unique<CeosRecordBuffer>(kDscLeader, 612)),
      m_histogram(std::make_unique<CeosRecordBuffer>(kDscHistogram, 8500)),
      m_summary(std::make_unique<CeosRecordBuffer>(kDscSummary, 3520)),
      m_platform(std::make_unique<CeosRecordBuffer>(kDscPlatform, 7550)),
      m_processing(std::make_unique<CeosRecordBuffer>(kDscProcessing, 4780)) {}

CRadarsatClass::~CRadarsatClass() = default;

void CRadarsatClass::Fail(int id) {
    m_message = id;
    RadarsatMessage(id);
}

void CRadarsatClass::Fail(int id, int a, int b) {
    // The text is formatted twice: the first run measures it, the second fills a string of that
    // length. The string behind id must hold two %d conversions to match a and b.
    const std::string format = RadarsatString(id);
    const int n = std::snprintf(nullptr, 0, format.c_str(), a, b);
    std::string text(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), a, b);
    m_message = id;
    RadarsatMessageText(text);
}

void CRadarsatClass::Fail(int id, const std::string& a) {
    const std::string format = RadarsatString(id);
    const int n = std::snprintf(nullptr, 0, format.c_str(), a.c_str());
    std::string text(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), a.c_str());
    m_message = id;
    RadarsatMessageText(text);
}

void CRadarsatClass::ExplainRefusal(const char* imagePath) {
    // A recognised product that gets here has a size that does not read.
    if (GetProductType(imagePath) >= 0) {
        Fail(kRsatStrParameters);
        return;
    }
    RDPFileSource src(imagePath ? imagePath : "");
    if (!src.bIsOpen()) {
        Fail(kRsatStrOpen);
        return;
    }
    // A descriptor is record 1 and lies in the file; then its name tells the product.
    uint8_t head[12];
    m_imageDescriptor->Clear();
    if (!src.bReadAt(0, head, 12) || be32(head) != 1 || be32(head + 8) < 12 ||
        be32(head + 8) > uint64_t(src.i64Size()) || !m_imageDescriptor->Read(src, 0, 1)) {
        Fail(kRsatStrNoDescriptor);
        return;
    }
    std::string name = m_imageDescriptor->Text("File name", 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The name comes from an arbitrary file and ends up in a message box, so bytes outside
    // printable ASCII become question marks.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    Fail(kRsatStrNotRadarsat, name);
}

int CRadarsatClass::GetProductType(const char* imagePath) {
    if (!imagePath) return -1;
    RDPFileSource src(imagePath);
    uint8_t head[12];
    if (!src.bIsOpen() || !src.bReadAt(0, head, 12) || be32(head + 8) > uint64_t(src.i64Size()))
        return -1;
    m_imageDescriptor->Clear();
    if (!m_imageDescriptor->Read(src, 0, 1)) return -1;
    // Fourteen characters hold the prefix of 11 and a three-letter code. The two spaces bring the
    // name to 16, because the codes in the string table are padded to five: RSAT-1-SAR-SGF matches
    // the prefix plus "SGF" and two spaces.
    std::string name = m_imageDescriptor->Text("File name", 14);
    name.resize(14, ' ');
    name += "  ";
    struct Code {
        int string, kind, type, bytes;
    };
    static const Code kCodes[] = {
        {kRsatStrCodeRaw, kRsatRaw, 12, 2}, {kRsatStrCodeScn, kRsatScn, 1, 1},
        {kRsatStrCodeScw, kRsatScw, 1, 1},  {kRsatStrCodeSpg, kRsatSpg, 1, 1},
        {kRsatStrCodeSsg, kRsatSsg, 1, 1},  {kRsatStrCodeSgx, kRsatSgx, 3, 2},
        {kRsatStrCodeSgf, kRsatSgf, 3, 2},  {kRsatStrCodeSlc, kRsatSlc, 14, 4},
    };
    const std::string prefix = RadarsatString(kRsatStrPrefix);
    for (const Code& c : kCodes) {
        if (name != prefix + RadarsatString(c.string)) continue;
        m_kind = c.kind;
        m_pixelType = c.type;
        m_bytesPerPixel = c.bytes;
        return c.kind;
    }
    return -1;
}

int CRadarsatClass::ReadFileParameters(const char* imagePath, const char* leaderPath,
                                       const char* trailerPath, int kind) {
    if (!imagePath) return 0;
    uint8_t prefix[kRsatPrefixLength];
    {
        RDPFileSource image(imagePath);
        if (!image.bIsOpen() || !image.bReadAt(kRsatDescriptorLength, prefix, sizeof prefix))
            return 0;
    }
    // The record after the descriptor has sequence number 2, which reveals the byte order. If the
    // raw bytes already read as 2, the file has the host's order; otherwise it is taken as
    // swapped. On a little-endian host 00 00 00 02 reads as 33554432, so m_byteOrder becomes 1.
    // The sequence is tested again after the swap, which rejects files that give 2 in neither
    // order.
    int32_t host = 0;
    std::memcpy(&host, prefix, 4);
    m_byteOrder = host == 2 ? 0 : 1;
    SwapRecordHeaderRaw(prefix, m_byteOrder);
    int32_t sequence = 0, pixels = 0;
    std::memcpy(&sequence, prefix, 4);
    std::memcpy(&pixels, prefix + 24, 4);
    if (sequence != 2) return 0;

    CompanionFile leader(leaderPath, 2, 11), trailer(trailerPath, 1, 9);
    const bool scan = kind == kRsatScn || kind == kRsatScw;
    if (trailer.usable) m_trailerDescriptor->Read(trailer.src, 0, 1);
    if (leader.usable) m_leaderDescriptor->Read(leader.src, 0, 1);
    const auto count = [&](const CompanionFile& f, const CeosRecordBuffer& d, const char* name) {
        return f.usable ? d.Int(name) : 0;
    };
    // A record of the type from the leader when its descriptor counts one, else the trailer.
    const auto decode = [&](CeosRecordBuffer& out, const char* countName, int type, int nth) {
        const CompanionFile* files[2] = {&leader, &trailer};
        const CeosRecordBuffer* descs[2] = {m_leaderDescriptor.get(), m_trailerDescriptor.get()};
        for (int i = 0; i < 2; ++i) {
            // A file whose descriptor counts no such record is skipped. A record that is counted
            // but not found, or does not decode, also passes the search on to the trailer.
            if (count(*files[i], *descs[i], countName) == 0) continue;
            const int64_t at = files[i]->records.Find(type, nth);
            if (at >= 0 && out.Read(files[i]->src, at, 1)) return true;
        }
        return false;
    };
    m_haveSummary = decode(*m_summary, "Number of dataset summary records", kTypeSummary, 0);
    // ScanSAR kinds cannot go on without the summary, nor below without the histogram, which
    // supplies their line and pixel counts.
    if (!m_haveSummary && scan) return 0;
    if (kind != kRsatRaw) {
        // The processed-data histogram follows the signal-data one when both are there.
        const auto histograms = [&](const CompanionFile& f, const CeosRecordBuffer& d) {
            return count(f, d, "Number of data histogram records");
        };
        const int nth = histograms(leader, *m_leaderDescriptor) == 2 ||
                                (histograms(leader, *m_leaderDescriptor) == 0 &&
                                 histograms(trailer, *m_trailerDescriptor) == 2)
                            ? 1
                            : 0;
        m_haveHistogram =
            decode(*m_histogram, "Number of data histogram records", kTypeHistogram, nth);
        if (!m_haveHistogram && scan) return 0;
        m_haveProcessing = decode(*m_processing, "Number of detailed processing parameter records",
                                  kTypeProcessing, 0);
    }
    (void)kTypeQuality;
    // Platform data is looked for in the leader alone, and not for the map-projected kinds, whose
    // tags do without an orbit.
    if (kind != kRsatSpg && kind != kRsatSsg && leader.usable) {
        const int64_t at = leader.records.Find(kTypePlatform);
        m_havePlatform = at >= 0 && m_platform->Read(leader.src, at, 1);
    }

    if (!scan) {
        RDPFileSource image(imagePath);
        uint8_t head[12];
        if (!image.bIsOpen()) return -1;
        if (!image.bReadAt(0, head, 12) || be32(head + 8) > uint64_t(image.i64Size())) return 0;
        m_imageDescriptor->Clear();
        if (!m_imageDescriptor->Read(image, 0, 1)) return 0;
        m_lines = m_imageDescriptor->Int("Number of SAR data records");
        m_samples = pixels;
    } else {
        // Zero in the histogram means the size is not given there. The fallback for lines uses the
        // image descriptor that GetProductType left decoded, as this branch does not read it
        // again.
        m_lines = m_histogram->Int("Number of lines sampled");
        if (m_lines == 0) m_lines = m_imageDescriptor->Int("Number of SAR data records");
        m_samples = m_histogram->Int("Number of pixels sampled");
        if (m_samples == 0) m_samples = pixels;
    }
    // Raw lines carry their width in the auxiliary header (the line index).
    return m_lines > 0 && (m_samples > 0 || kind == kRsatRaw) ? 1 : 0;
}

int GetRadarsatFileInfo(const char* imagePath, const char* leaderPath, const char* trailerPath,
                        int* pixelType, int* width, int* lines) {
    CRadarsatClass r;
    const int kind = r.GetProductType(imagePath);
    // The result must equal 1, since ReadFileParameters can also return -1, which a plain truth
    // test would accept. The outputs are untouched on failure, and a caller may pass null for
    // those it does not need.
    if (kind < 0 || r.ReadFileParameters(imagePath, leaderPath, trailerPath, kind) != 1) return 0;
    if (pixelType) *pixelType = r.m_pixelType;
    if (width) *width = r.m_samples;
    if (lines) *lines = r.m_lines;
    return 1;
}
