// Recognition of SIR-C image and leader files and the walk over the leader's records.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "CeosRecordBuffer.h"
#include "RDPFormat.h"
#include "SircClass.h"

namespace {

constexpr unsigned kDscImage = 1339, kDscAttitude = 1340, kDscCalibration = 1341,
                   kDscHistogram = 1342, kDscQuality = 1343, kDscSummary = 1344,
                   kDscProcessing = 1345, kDscDescriptor = 1346, kDscMap = 1347,
                   kDscPlatform = 1348, kDscRadar = 1349, kDscCompensation = 1350,
                   kDscRadiometric = 1351, kDscSpectra = 1352;

// Reverses the four bytes, turning 0x01000000 into 1. The work is done unsigned so that the right
// shift brings in zeros, not copies of the sign bit.
int32_t swapped(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) |
                                (u << 24));
}

// The byte order of a file that starts with record 1: 0 host, 1 reversed, -1 neither.
int record_order(const RDPByteSource& src, int32_t wantLength) {
    // Bytes 0 to 3 hold the sequence number and bytes 8 to 11 the record length; the word between
    // them is not tested.
    int32_t head[3];
    if (!src.bReadAt(0, head, sizeof head)) return -1;
    const auto ok = [&](int32_t seq, int32_t length) {
        return seq == 1 && (wantLength ? length == wantLength : length != 0);
    };
    // Both orders cannot match at once, since a sequence number of 1 reads as 16777216 when
    // reversed. A wantLength of 0 accepts any length but zero.
    if (ok(head[0], head[2])) return 0;
    if (ok(swapped(head[0]), swapped(head[2]))) return 1;
    return -1;
}

int record_order(const char* path, int32_t wantLength) {
    RDPFileSource src(path ? path : "");
    return src.bIsOpen() ? record_order(src, wantLength) : -1;
}

std::unique_ptr<CeosRecordBuffer> buffer(unsigned id, size_t size, bool variable = false) {
    return std::make_unique<CeosRecordBuffer>(id, size, variable);
}

}  // namespace

// "H-V " gives "HV", and an indicator of blanks gives an empty string, which the conversion
// replaces by a numbered name. The cast is needed because isalnum is undefined for negative char
// values.
std::string SircChannelName(const std::string& indicator) {
    std::string out;
    for (char c : indicator.substr(0, 4))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

// Matching is by case-sensitive substring and the first hit wins, so a text with both "SINGLE" and
// "MULTI" before "LOOK COMPLEX" counts as single-look.
int SircProductCaseOf(const std::string& t) {
    const auto has = [&](const char* w) { return t.find(w) != std::string::npos; };
    if (has("SINGLE") && has("LOOK COMPLEX")) return kSircSlc;
    if (has("MULTI") && has("LOOK COMPLEX")) return kSircMlc;
    if (has("MULTI") && has("LOOK DETECTED")) return kSircMld;
    return 0;
}

// With exponent 3, mantissas of -127, 0 and 127 give 8, 12 and 16. Exponent 4 with -127 is 16
// again, so neighbouring exponents join without a gap. The result is above zero, so callers may
// take its root.
float SircScale(int8_t exponent, int8_t mantissa) {
    return static_cast<float>((mantissa / 254.0f + 1.5f) * std::ldexp(1.0f, exponent));
}

// The single records get their buffers here and are later filled in place, so these pointers are
// not null even when the leader has no such record. The true flag selects the variable-length
// reading for platform and attitude.
CSIRCClass::CSIRCClass()
    : m_descriptor(buffer(kDscDescriptor, 612)),
      m_summary(buffer(kDscSummary, 1456)),
      m_map(buffer(kDscMap, 920)),
      m_platform(buffer(kDscPlatform, 1774, true)),
      m_attitude(buffer(kDscAttitude, 2692, true)),
      m_processing(buffer(kDscProcessing, 701)),
      m_calibration(buffer(kDscCalibration, 292)) {}

// Defined here because the header only declares CeosRecordBuffer, and unique_ptr needs the
// complete type to delete it.
CSIRCClass::~CSIRCClass() = default;

void CSIRCClass::Fail(int id) {
    m_message = id;
    SircMessage(id);
}

// On success this also sets m_order, which ReadImageDescriptor depends on. The leader functions
// write the same field, so this test must be run again after a leader has been read.
int CSIRCClass::TestSIRCImageFile(const char* path) {
    const int order = record_order(path, 0);
    if (order < 0) return 0;
    m_order = order;
    return 1;
}

int CSIRCClass::TestSIRCLeaderFile(const char* path) {
    const int order = record_order(path, 720);
    if (order < 0) return 0;
    m_order = order;
    return 1;
}

// The length returned by ReadVariable becomes the stride of all line records. Less than 12 could
// not even hold a line's prefix. Width, lines and channels are taken as stated; WriteSIRCtoRDP
// checks their ranges.
bool CSIRCClass::ReadImageDescriptor(const char* imagePath) {
    RDPFileSource src(imagePath ? imagePath : "");
    CeosRecordBuffer d(kDscImage, 416, true);
    m_recordLength = src.bIsOpen() ? d.ReadVariable(src, 0, m_order) : 0;
    if (m_recordLength < 12) return false;
    m_width =
        d.Int("Total number of samples/pixels/data groups allocated per line per SAR channel");
    m_height = d.Int("SAR data records count");
    m_channels = d.Int("Number of SAR polarization channels");
    m_format = d.Text("SAR data format type identifier", 28);
    return true;
}

int CSIRCClass::FillLeaderTags(const char* leaderPath) {
    RDPFileSource src(leaderPath ? leaderPath : "");
    if (!src.bIsOpen()) {
        Fail(kSircStrLeaderIncorrect);
        return 0;
    }
    return FillLeaderTags(src);
}

// The position `at` is shared by the lambdas below: record_length looks at the record there, the
// readers decode it, and only walk moves on.
int CSIRCClass::FillLeaderTags(const RDPByteSource& src) {
    const int order = record_order(src, 720);
    if (order < 0) {
        Fail(kSircStrLeaderIncorrect);
        return 0;
    }
    m_order = order;
    if (!m_descriptor->Read(src, 0, m_order)) {
        Fail(kSircStrLeaderRead);
        return 0;
    }
    // Emptied first because the readers append; a second call would otherwise mix the channels of
    // two leaders.
    m_radiometric.clear(), m_compensation.clear(), m_quality.clear();
    m_histogram.clear(), m_spectra.clear(), m_radar.clear();
    int64_t at = 720;
    // The length field of the record at the read position; 0 when the record does not lie
    // whole in the file.
    const auto record_length = [&]() -> int64_t {
        int32_t head[3];
        if (!src.bReadAt(at, head, sizeof head)) return 0;
        const int64_t length = m_order ? swapped(head[2]) : head[2];
        // The minimum of 12 covers the header just read and ensures progress, so even a huge count
        // ends with the file. A negative length fails the same test, and the 64-bit sum cannot
        // wrap.
        return length >= 12 && at + length <= src.i64Size() ? length : 0;
    };
    // count records of one kind: the first `keep` into out (fixed or variable form).
    const auto walk = [&](const char* countName, auto&& into, int keep) {
        const int count = m_descriptor->Int(countName);
        if (count < 0) return false;
        for (int i = 0; i < count; ++i) {
            const int64_t length = record_length();
            if (length == 0) return false;
            // With a count of 6 and keep at 4, records 0 to 3 are decoded, while 4 and 5 are only
            // checked for length and passed over. A count of 0 succeeds without reading.
            if (i < keep && !into(i)) return false;
            at += length;
        }
        return true;
    };
    const auto read = [&](CeosRecordBuffer& r) {
        return r.Variable() ? r.ReadVariable(src, at, m_order) > 0 : r.Read(src, at, m_order);
    };
    const auto single = [&](CeosRecordBuffer& r) {
        CeosRecordBuffer* p = &r;
        return [&read, p](int) { return read(*p); };
    };
    const auto repeated = [&](std::vector<std::unique_ptr<CeosRecordBuffer>>& list, unsigned id,
                              size_t size, bool variable) {
        auto* l = &list;
        return [&read, l, id, size, variable](int) {
            // Stored before it is read, so a failed record stays in the list; the walk then fails
            // as a whole and the caller gets 0.
            l->push_back(buffer(id, size, variable));
            return read(*l->back());
        };
    };
    // The sequence must match the order in the file, because a record is identified only by its
    // place and the counts, not by its type. The && chain stops at the first failure.
    const bool ok =
        walk("Number of data set summary records", single(*m_summary), 1) &&
        walk("Number of map projection records", single(*m_map), 1) &&
        walk("Number of platform position records", single(*m_platform), 1) &&
        walk("Number of attitude data records", single(*m_attitude), 1) &&
        walk("Number of radiometric data records",
             repeated(m_radiometric, kDscRadiometric, 100, false), kSircMaxChannels) &&
        walk("Number of radiometric compensation records",
             repeated(m_compensation, kDscCompensation, 4232, true), kSircMaxChannels) &&
        walk("Number of data quality summary records", repeated(m_quality, kDscQuality, 236, false),
             kSircMaxChannels) &&
        walk("Number of data histogram records", repeated(m_histogram, kDscHistogram, 4404, true),
             kSircMaxChannels) &&
        walk("Number of range spectra records", repeated(m_spectra, kDscSpectra, 2156, true),
             kSircMaxChannels) &&
        walk("Number of radar parameter records", repeated(m_radar, kDscRadar, 92, true),
             kSircMaxChannels) &&
        walk("Number of detailed processing parameter records", single(*m_processing), 1) &&
        walk("Number of calibration records", single(*m_calibration), 1);
    if (!ok) {
        Fail(kSircStrLeaderRead);
        return 0;
    }
    m_case = SircProductCaseOf(m_summary->Text("Product type specifier", 32));
    if (m_case == 0) Fail(kSircSharedUnsupported);
    return m_case;
}

int GetSircFileInfo(const char* path, int* pixelType, int* width, int* height) {
    CSIRCClass s;
    if (!s.TestSIRCImageFile(path) || !s.ReadImageDescriptor(path)) return 0;
    // A match anywhere in the 28-character format text is enough; the longest entry here fills
    // that field exactly.
    static const char* const kFormats[] = {"POWER DETECTED", "COMPRESSED CROSS-PRODUCTS",
                                           "REAL BYTE", "COMPRESSED SCATTERING MATRIX"};
    if (std::none_of(std::begin(kFormats), std::end(kFormats),
                     [&](const char* f) { return s.m_format.find(f) != std::string::npos; }))
        return 0;
    // The results are optional and are written only on success, so after a return of 0 the
    // caller's variables are unchanged. No message is shown on the way, which lets callers probe
    // files of other formats.
    if (pixelType) *pixelType = 2;
    if (width) *width = s.m_width;
    if (height) *height = s.m_height;
    return 1;
}
