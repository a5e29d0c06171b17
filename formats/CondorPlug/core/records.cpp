// Recognition, the file tests, the leader and trailer chains and the image size of a
// Condor product.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "CondorClass.h"
#include "CondorIo.h"
#include "ImportRecords.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "StructureDescriptionRW.h"
#include "plat/files.h"
#include "plat/ui/msgbox.h"

namespace {

// Recognises a product and loads its records into the class members that the geocoding and tag
// code later reads. ProductTypeOf matches the name field of the image descriptor and sets the
// sample format. ReadFileDimentions then settles the byte order, turns leader and trailer into
// lists of record offsets, and decodes the records in their fixed sequence, with one cursor per
// file. ImageSize comes last and sets width, height and the timing words. The helpers in condorio
// read single integers and line prefixes for both this code and the geo-reference.
constexpr unsigned kImageDescriptor = 1329, kTrailerDescriptor = 1330, kLeaderDescriptor = 1331,
                   kDataSetSummary = 1332, kHistogram = 1335, kProcessing = 1336,
                   kPlatformPosition = 1337, kAttitude = 1338;

// An all-blank string comes back empty, since i then equals the size and substr accepts that. The
// cast to unsigned char matters because isspace is undefined for negative values.
std::string Trim(std::string s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

std::string Str(HINSTANCE module, unsigned id) {
    return GetResourceString(module, static_cast<int>(id)).GetString();
}

// Decodes one record into out.bytes by the structure description id. The offset is narrowed to
// int, so the record has to start below 2 GiB.
template <class Record>
void Decode(const RDPFileSource& src, const std::string& path, int64_t at, unsigned id,
            Record& out) {
    CStructureDescriptionRW rw;
    rw.ReadStructure(path.c_str(), &src, static_cast<int>(at), out.bytes, sizeof out.bytes, id,
                     hTransvertInstance);
}

// Reads a fixed-width text number. A failed read and text that is no number both give 0, so
// callers cannot tell these from a stored zero.
double RealAt(const RDPByteSource& src, int64_t at, size_t chars) {
    std::string s(chars, '\0');
    if (!src.bReadAt(at, s.data(), chars)) return 0;
    return std::atof(s.c_str());
}

}  // namespace

namespace condorio {

// Leaves out untouched when the four bytes cannot be read. Bytes 00 00 02 D0 give 720 in
// big-endian order.
bool ReadInt32(const RDPByteSource& src, int64_t at, bool bigEndian, int32_t& out) {
    unsigned char b[4];
    if (!src.bReadAt(at, b, 4)) return false;
    uint32_t v = bigEndian
                     ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                     : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
    out = static_cast<int32_t>(v);
    return true;
}

// Returns the start offset of each record, found by adding up the big-endian lengths stored at
// byte 8 of the records. Lengths 720 and 1000 followed by a third record give 0, 720, 1720. A bad
// first record gives an empty list; a bad later one ends the list but keeps those before it.
std::vector<int64_t> WalkChain(const RDPByteSource& src, int maxFurther) {
    const int64_t size = src.i64Size();
    int32_t first = 0;
    if (!ReadInt32(src, 8, true, first) || first < 12 || first > size) return {};
    std::vector<int64_t> records{0};
    int64_t sum = first;
    while (sum < size && static_cast<int>(records.size()) - 1 < maxFurther) {
        int32_t length = 0;
        // A length under 12 could not cover the length field itself, and zero or less would stop
        // the walk from advancing. The last test keeps listed records inside the file.
        if (!ReadInt32(src, sum + 8, true, length) || length < 12 || sum + length > size) break;
        records.push_back(sum);
        sum += length;
    }
    return records;
}

// The -1 for an unreadable length is below any offset a caller compares with, so optional fields
// count as absent.
int64_t RecordEnd(const RDPByteSource& src, int64_t at) {
    int32_t length = 0;
    if (!ReadInt32(src, at + 8, true, length) || length < 12) return -1;
    return at + length;
}

// Gives both header layouts one common form. The bytes are copied before swapping, so the caller's
// buffer keeps the file's order, and it must hold the larger of the two headers whatever the
// format. Stored coordinates are millionths: 45123456 becomes 45.123456.
LineValues ReadLine(const unsigned char* bytes, int sampleFormat, int byteOrder) {
    RecordHeaderProcessed p;
    std::memcpy(&p, bytes, sizeof p);
    LineValues v;
    if (sampleFormat == 0) {
        RecordHeaderRaw r;
        std::memcpy(&r, bytes, sizeof r);
        CCondorClass::SwapRecordHeaderRaw(&r, byteOrder);
        v.sequence = r.sequence;
        v.length = r.length;
        v.pixels = r.pixels;
        v.year = r.year;
        v.dayOfYear = r.dayOfYear;
        v.msOfDay = r.msOfDay;
        v.slantRange = r.slantRange;
        for (int k = 0; k < 3; ++k) {
            v.lat[k] = r.lat[k] * 1e-6;
            v.lon[k] = r.lon[k] * 1e-6;
        }
    } else {
        CCondorClass::SwapRecordHeaderProcessed(&p, byteOrder);
        v.sequence = p.sequence;
        v.length = p.length;
        v.pixels = p.pixels;
        v.year = p.year;
        v.dayOfYear = p.dayOfYear;
        v.msOfDay = p.msOfDay;
        v.slantRange = p.slantRange;
        for (int k = 0; k < 3; ++k) {
            v.lat[k] = p.lat[k] * 1e-6;
            v.lon[k] = p.lon[k] * 1e-6;
        }
    }
    return v;
}

NewTimePrec LineTime(const LineValues& v) {
    // A year or day the calendar cannot count (a damaged prefix) counts as 1900 and day 0.
    const bool plausible = v.year >= 1900 && v.year <= 9999;
    const int year = plausible ? v.year : 1900;
    const int day = std::clamp(v.dayOfYear, 0, 366);
    const importrec::DaySeconds jan1 = importrec::DateToDaySeconds(year, 1, 1, 0, 0, 0);
    // Day of year 1 is 1 January itself, hence the -1. Day 32 with 1500 ms becomes 1 February, 1.5
    // s.
    NewTimePrec t(jan1.day - 1 + day, v.msOfDay / 1000.0);
    t.Adjust();
    return t;
}

}  // namespace condorio

using condorio::ReadInt32;

void CCondorClass::Message(unsigned id) const {
    RMessageBox(static_cast<HWND>(nullptr), Str(m_variant->module, id).c_str(),
                Str(m_variant->module, m_variant->texts.caption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

int CCondorClass::GetProductType(CString imagePath, CMemoryMapRDP*) {
    RDPFileSource src(imagePath.GetString());
    return src.bIsOpen() ? ProductTypeOf(src) : -1;
}

// Returns 0, 1 or 2, or -1 for an unknown product. It also changes members: the descriptor buffer
// is refilled, and on a match the pixel type, sample size and sample format are set. Without a
// match the pixel type and size are 1 and the sample format keeps its earlier value.
int CCondorClass::ProductTypeOf(const RDPByteSource& src) {
    int32_t length = 0;
    if (!ReadInt32(src, 8, true, length) || length < 12 || length > src.i64Size()) return -1;
    std::fill(m_ifd.begin(), m_ifd.end(), 0);
    CStructureDescriptionRW rw;
    rw.ReadStructure("", &src, 0, m_ifd.data(), m_ifd.size(), kImageDescriptor, hTransvertInstance);
    // The field is 16 bytes and need not end in a zero, so strnlen bounds it before the blanks are
    // cut.
    const std::string field =
        Trim(std::string(reinterpret_cast<const char*>(m_ifd.data()) + 36,
                         strnlen(reinterpret_cast<const char*>(m_ifd.data()) + 36, 16)));
    m_pixelType = 1;
    m_bytesPerSample = 1;
    for (int i = 0; i < m_variant->nameCount; ++i) {
        const CondorName& n = m_variant->names[i];
        const std::string name =
            Trim(Str(m_variant->module, n.prefix)) + Trim(Str(m_variant->module, n.code));
        // Blank resource strings would otherwise match a blank name field. The first matching
        // entry wins.
        if (name.empty() || field != name) continue;
        // Both tables are indexed by product type: type 1 gives pixel type 14 with 4 bytes per
        // sample.
        static const int kPixelType[3] = {12, 14, 3}, kBytes[3] = {1, 4, 2};
        const int t = std::clamp(n.productType, 0, 2);
        m_pixelType = kPixelType[t];
        m_bytesPerSample = kBytes[t];
        m_sampleFormat = t;
        return t;
    }
    return -1;
}

namespace {

// 1 when the first int32 is 1 and, when wanted, the int32 at byte 8 is want, both in one
// byte order.
int TestFirstRecord(const std::string& path, int want) {
    RDPFileSource src(path);
    if (!src.bIsOpen()) return 0;
    // Both numbers have to fit in the same byte order, so each pass reads the pair again. A file
    // too short for them fails in the first pass.
    for (const bool big : {false, true}) {
        int32_t seq = 0, length = 0;
        if (!ReadInt32(src, 0, big, seq) || !ReadInt32(src, 8, big, length)) return 0;
        if (seq == 1 && (want == 0 || length == want)) return 1;
    }
    return 0;
}

}  // namespace

int CCondorClass::TestLeaderFile(CString path) {
    return TestFirstRecord(path.GetString(), 720);
}
// Checks just the sequence number, so a file that passes the leader test passes this one too.
int CCondorClass::TestTrailerFile(CString path) {
    return TestFirstRecord(path.GetString(), 0);
}
int CCondorClass::TestVdfFile(CString path) {
    return TestTrailerFile(path);
}

// Delivers the bytes in the file's order; the caller still has to swap them.
bool CCondorClass::ReadPrefix(const RDPByteSource& src, int64_t at,
                              RecordHeaderProcessed& out) const {
    return src.bReadAt(at, &out, sizeof out);
}

// Returns 0 when the image cannot be read, but a missing leader or trailer is no failure: the
// records it would have supplied leave their members unchanged. A negative product type loads the
// records and returns 1 without setting the image size.
int CCondorClass::ReadFileDimentions(CString imagePath, CMemoryMapRDP*, CString leaderPath,
                                     CString trailerPath, int productType) {
    const std::string image = imagePath.GetString();
    RDPFileSource src(image);
    if (!src.bIsOpen() || !ImageByteOrder(src)) return 0;

    // Leader and trailer, each walked by its records' own lengths.
    const std::string leader = leaderPath.GetString(), trailer = trailerPath.GetString();
    RDPFileSource lea(leader), tra(trailer);
    std::vector<int64_t> L, T;
    if (!leader.empty() && lea.bIsOpen()) {
        // Up to 12 offsets can come back, one more than is accepted, so an overlong chain shows
        // itself and is dropped whole. The trailer below works alike with 10 and 9.
        L = condorio::WalkChain(lea, 11);
        if (L.size() < 2 || L.size() > 11) L.clear();
    }
    if (!trailer.empty() && tra.bIsOpen()) {
        T = condorio::WalkChain(tra, 9);
        if (T.empty() || T.size() > 9) T.clear();
    }
    size_t li = 0, ti = 0;  // next record of each chain
    // The descriptors are decoded first because their counts decide which records the cursors
    // expect next.
    if (!T.empty()) Decode(tra, trailer, T[ti++], kTrailerDescriptor, m_trailerFd);
    if (!L.empty()) Decode(lea, leader, L[li++], kLeaderDescriptor, m_leaderFd);
    const auto leaderHas = [&](int count) { return !L.empty() && count != 0 && li < L.size(); };
    const auto trailerHas = [&](int count) { return !T.empty() && count != 0 && ti < T.size(); };
    const auto readDss = [&](const RDPFileSource& s, const std::string& p, int64_t at) {
        Decode(s, p, at, kDataSetSummary, m_dss);
        const int64_t end = condorio::RecordEnd(s, at);
        // The height lies outside the decoded structure, at bytes 1794 to 1809, and is read when
        // the record reaches that far.
        m_dss.heightM = end >= at + 1810 ? RealAt(s, at + 1794, 16) : 0;
    };
    // The leader takes precedence and the trailer is asked when the leader has no such record. The
    // cursor moves just in the file that supplied it.
    if (leaderHas(m_leaderFd.DssCount())) {
        readDss(lea, leader, L[li++]);
    } else if (trailerHas(m_trailerFd.DssCount())) {
        readDss(tra, trailer, T[ti++]);
    }
    // Type 0 products go straight on to the platform position. For the others a quality record is
    // stepped over undecoded, which keeps the cursor aligned with what follows.
    if (productType != 0) {
        if (leaderHas(m_leaderFd.QualityCount()))
            ++li;
        else if (trailerHas(m_trailerFd.QualityCount()))
            ++ti;
        // Histograms come in pairs and the second is decoded; li + 1 must exist before it is
        // touched.
        if (!L.empty() && m_leaderFd.HistogramCount() == 2 && li + 1 < L.size()) {
            Decode(lea, leader, L[li + 1], kHistogram, m_histogram);
            li += 2;
        } else if (!T.empty() && m_trailerFd.HistogramCount() == 2 && ti + 1 < T.size()) {
            Decode(tra, trailer, T[ti + 1], kHistogram, m_histogram);
            ti += 2;
        }
        if (leaderHas(m_leaderFd.ProcessingCount()))
            Decode(lea, leader, L[li++], kProcessing, m_dpp);
        else if (trailerHas(m_trailerFd.ProcessingCount()))
            Decode(tra, trailer, T[ti++], kProcessing, m_dpp);
    }
    m_leaderPath = leader;
    // Offset 0 is the leader's own descriptor, so it can stand for no platform position record.
    m_pprOffset = 0;
    if (!L.empty() && li < L.size()) {
        m_pprOffset = static_cast<int>(L[li]);
        Decode(lea, leader, L[li++], kPlatformPosition, m_ppr);
    }
    // Platform position and attitude are found purely by place in the leader, with no count
    // consulted, so every earlier record must have advanced li.
    if (!L.empty() && li < L.size()) {
        const int64_t at = L[li];
        Decode(lea, leader, at, kAttitude, m_att);
        const int64_t end = condorio::RecordEnd(lea, at);
        m_att.antennaAngle = end >= at + 2826 ? RealAt(lea, at + 2810, 16) : 0;
    }
    if (productType < 0) return 1;
    return ImageSize(src);
}

// The first line record carries sequence number 2, which reveals the byte order. On a
// little-endian machine bytes 00 00 00 02 read as 33554432, so swapping is switched on and the
// number is checked again. On failure m_byteOrder has still been changed.
int CCondorClass::ImageByteOrder(const RDPByteSource& src) {
    unsigned char prefix[kCondorPrefixLength];
    if (!src.bReadAt(kCondorDescriptorLength, prefix, sizeof prefix)) return 0;
    int32_t asStored = 0;
    std::memcpy(&asStored, prefix, 4);
    m_byteOrder = asStored == 2 ? 0 : 1;
    return condorio::ReadLine(prefix, 0, m_byteOrder).sequence == 2 ? 1 : 0;
}

// Takes the line count from the decoded descriptor but the width from the first line's prefix.
// Both must be positive before either member is set, so a failure keeps the earlier size.
int CCondorClass::ImageSize(const RDPByteSource& src) {
    unsigned char prefix[kCondorPrefixLength];
    if (!ImageByteOrder(src) || !src.bReadAt(kCondorDescriptorLength, prefix, sizeof prefix))
        return 0;
    const condorio::LineValues first = condorio::ReadLine(prefix, 0, m_byteOrder);
    int32_t length = 0;
    if (!ReadInt32(src, 8, true, length) || length < 12 || length > src.i64Size()) return 0;
    CStructureDescriptionRW rw;
    rw.ReadStructure("", &src, 0, m_ifd.data(), m_ifd.size(), kImageDescriptor, hTransvertInstance);
    int32_t lines = 0;
    std::memcpy(&lines, m_ifd.data() + 156, 4);
    if (lines <= 0 || first.pixels <= 0) return 0;
    m_height = lines;
    m_width = first.pixels;
    // The RAW timing words of the file descriptor: PRI (us), delay count and remainder.
    ReadInt32(src, 16308, true, m_pri);
    ReadInt32(src, 16368, true, m_delayCount);
    ReadInt32(src, 16372, true, m_delayRest);
    return 1;
}
