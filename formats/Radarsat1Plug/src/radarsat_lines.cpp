// Line records of RADARSAT-1 image files: the byte order of the prefixes, the auxiliary
// header of raw lines with its sync marker, sample codes and the report block.
#include <algorithm>
#include <cstring>
#include <utility>

#include "RDPFormat.h"
#include "RadarsatClass.h"

namespace {

// Reverses each group of width bytes between from and to, so swap_run(p, 48, 56, 2) turns four
// 16-bit values. A remainder shorter than width is left alone.
void swap_run(uint8_t* p, int from, int to, int width) {
    for (int at = from; at + width <= to; at += width) std::reverse(p + at, p + at + width);
}

// Reads count bits from the stream, most significant bit first.
struct BitReader {
    // There is no length beside the pointer: the caller has to supply as many bytes as the take
    // calls consume.
    const uint8_t* bytes;
    int bit = 0;
    // Yields at most 32 bits, as higher ones would be shifted out. From the byte 0xA5 (10100101),
    // take(3) gives 5, a following take(2) gives 0 and another take(3) gives 5.
    uint32_t take(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++bit)
            v = (v << 1) | ((bytes[bit >> 3] >> (7 - (bit & 7))) & 1u);
        return v;
    }
};

// Puts the value together from single bytes, so the result does not depend on the byte order of
// the host.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// Swaps in place when flag is 1, so a second call would undo the first. Bytes 4 to 7 are left out
// because CEOS record headers keep four one-byte codes there. The buffer must hold at least 184
// bytes.
void CRadarsatClass::SwapRecordHeaderProcessed(uint8_t* p, int flag) {
    if (flag != 1 || !p) return;
    swap_run(p, 0, 4, 4);
    swap_run(p, 8, 48, 4);
    swap_run(p, 48, 56, 2);
    swap_run(p, 56, 184, 4);
}

// Differs from the processed layout in bytes 64 to 67, which are two 16-bit values here instead of
// one 32-bit value, and reaches further, so the buffer must hold at least 192 bytes.
void CRadarsatClass::SwapRecordHeaderRaw(uint8_t* p, int flag) {
    if (flag != 1 || !p) return;
    swap_run(p, 0, 4, 4);
    swap_run(p, 8, 48, 4);
    swap_run(p, 48, 56, 2);
    swap_run(p, 56, 64, 4);
    swap_run(p, 64, 68, 2);
    swap_run(p, 68, 192, 4);
}

// The order and widths of the take calls are the layout itself: adding, dropping or resizing one
// shifts every field after it. Together they consume 400 bits, so bytes must point to at least 50
// bytes.
void DecodeRadarsatAux(const uint8_t* bytes, RadarsatAuxData& a) {
    BitReader r{bytes};
    a.m_AuxSyncMark = r.take(32);
    a.m_ImageRefId = r.take(32);
    a.m_PayloadMode = static_cast<uint8_t>(r.take(3));
    a.m_ImageStatus = static_cast<uint8_t>(r.take(2));
    a.m_CalibrStatus = static_cast<uint8_t>(r.take(4));
    a.m_Fault = static_cast<uint8_t>(r.take(1));
    a.m_Warning = static_cast<uint8_t>(r.take(1));
    a.m_ImageType = static_cast<uint8_t>(r.take(2));
    a.m_ScanS_StripM = static_cast<uint8_t>(r.take(1));
    a.m_HPMCReady = static_cast<uint8_t>(r.take(1));
    a.m_AutoMode = static_cast<uint8_t>(r.take(1));
    a.m_ReplicaAGC = static_cast<uint8_t>(r.take(6));
    // Calls whose result is dropped skip filler bits. Here 6 + 2 bits bring the next field back to
    // a byte boundary.
    r.take(2);
    a.m_Attenuator = static_cast<uint8_t>(r.take(8));
    a.m_PulseWaveformNum = static_cast<uint8_t>(r.take(4));
    r.take(12);
    a.m_Temperature = r.take(32);
    a.m_BeamSequence = static_cast<uint16_t>(r.take(16));
    a.m_Ephemeris = static_cast<uint16_t>(r.take(16));
    a.m_NumBeams = static_cast<uint8_t>(r.take(2));
    a.m_SampleRate = static_cast<uint8_t>(r.take(2));
    r.take(4);
    a.m_PulseCount1 = static_cast<uint8_t>(r.take(8));
    a.m_PulseCount2 = static_cast<uint8_t>(r.take(8));
    a.m_PRFBeam = static_cast<uint16_t>(r.take(13));
    a.m_BeamSelect = static_cast<uint8_t>(r.take(2));
    r.take(1);
    a.m_RxWinStartT = static_cast<uint16_t>(r.take(12));
    r.take(4);
    a.m_RxWinDuration = static_cast<uint16_t>(r.take(12));
    r.take(4);
    // Each of the six entries fills 16 bits, a 15-bit value followed by its flag, 12 bytes in all.
    for (int i = 0; i < 6; ++i) {
        a.m_Attitude[i] = static_cast<uint16_t>(r.take(15));
        a.m_AttitudeFlag[i] = r.take(1);
    }
    a.m_Days = static_cast<uint16_t>(r.take(11));
    a.m_Seconds = r.take(17);
    a.m_Mseconds = static_cast<uint16_t>(r.take(10));
    a.m_Counts = static_cast<uint16_t>(r.take(10));
    a.m_IsDefault = r.take(1);
    // This is bit 393 of the header, mask 0x40 in byte 49. Both the indexing and the conversion
    // decide by it whether replica samples stand between the header and the echo data.
    a.m_IsReplica = r.take(1);
    a.m_RxAGCSetting = static_cast<uint8_t>(r.take(6));
}

// Gives a count of samples, which callers double to get bytes: code 0 means 1440 samples or 2880
// bytes. Code 3 and anything outside the table give 0, which is handled like a line without a
// replica.
int RadarsatReplicaLength(int sampleRate) {
    static const int kLength[4] = {1440, 822, 576, 0};
    return sampleRate >= 0 && sampleRate < 4 ? kLength[sampleRate] : 0;
}

// Codes 0 to 7 stand for themselves and 8 to 14 for -7 to -1, so 9 becomes -6. Code 15 and larger
// bytes become 0.
int8_t RadarsatEchoValue(uint8_t v) {
    if (v <= 7) return static_cast<int8_t>(v);
    if (v <= 14) return static_cast<int8_t>(v - 15);
    return 0;
}

// Code 0 gives 5, 7 gives 75, 8 gives -75 and 15 gives -5. No code up to 15 yields 0, so a zero in
// a replica row comes from padding or from a byte above 15.
int8_t RadarsatReplicaValue(uint8_t v) {
    if (v <= 7) return static_cast<int8_t>(10 * v + 5);
    if (v <= 15) return static_cast<int8_t>(10 * v - 155);
    return 0;
}

// Returns the marker's offset from the start of the file, or -1 both when there is none and when a
// read fails.
int64_t FindRadarsatSyncMarker(const RDPByteSource& src, int64_t from) {
    const int64_t size = src.i64Size();
    if (from < 0) from = 0;
    constexpr int64_t kChunk = 1 << 16;
    std::vector<uint8_t> buf;
    for (int64_t at = from; at + 4 <= size;) {
        // Neighbouring blocks overlap by 3 bytes, one less than the marker, so a marker lying
        // across a block boundary is still found whole. The last block has at least 4 bytes, so
        // the position always advances by at least 1.
        const int64_t n = std::min(kChunk + 3, size - at);
        buf.resize(static_cast<size_t>(n));
        if (!src.bReadAt(at, buf.data(), buf.size())) return -1;
        const auto hit = std::search(buf.begin(), buf.end(), std::begin(kRsatSyncMarker),
                                     std::end(kRsatSyncMarker));
        if (hit != buf.end()) return at + (hit - buf.begin());
        at += n - 3;
    }
    return -1;
}

// Counts complete records from the start of the file, up to limit. It reads lengths as big-endian
// only and does not consult a byte order flag.
int CountRadarsatRecords(const RDPByteSource& src, int limit) {
    const int64_t size = src.i64Size();
    uint8_t head[12];
    if (!src.bReadAt(0, head, 12) || be32(head + 8) > static_cast<uint64_t>(size)) return 0;
    int count = 0;
    int64_t at = 0;
    while (count < limit && at < size) {
        if (!src.bReadAt(at, head, 12)) break;
        const int64_t length = be32(head + 8);
        // A length below 12 would not even cover the header just read. A record running past the
        // end is not counted: with 1000 bytes and records of 720 and 360, the second would end at
        // 1080 and the result is 1.
        if (length < 12 || at + length > size) break;
        at += length;
        ++count;
    }
    return count;
}

// The row printed is the one passed in, which the conversion counts from the top of its window; it
// is not the sequence number in the file.
void CRadarsatClass::WriteAuxData(FILE* f, const RadarsatAuxData& a, int row) {
    if (!f) return;
    // Widening each value to long long lets one format, %lld, serve fields of different integer
    // types.
    const auto line = [f](const char* format, long long value) { std::fprintf(f, format, value); };
    line("Data for Rows: %lld\n", row);
    // The cast prints 32-bit fields as signed numbers, so a value with its top bit set appears
    // negative: 0xFFFFFFFF is written as -1.
    line("m_AuxSyncMark = %lld\t\t// Aux Sync Marker\n", static_cast<int32_t>(a.m_AuxSyncMark));
    line("m_ImageRefId = %lld\t\t\t// Image Reference Identifier\n",
         static_cast<int32_t>(a.m_ImageRefId));
    std::fputs("\n// Payload Status\n", f);
    line("m_PayloadMode = %lld\t\t// Payload Mode\n", a.m_PayloadMode);
    line("m_ImageStatus = %lld\t\t// Image Status\n", a.m_ImageStatus);
    line("m_CalibrStatus = %lld\t\t// Calibration Status\n", a.m_CalibrStatus);
    line("m_Fault = %lld\t\t\t\t// Fault\n", a.m_Fault);
    line("m_Warning = %lld\t\t\t// Warning\n", a.m_Warning);
    line("m_ImageType = %lld\t\t\t// Type of Image\n", a.m_ImageType);
    line("m_ScanS_StripM = %lld\t\t// ScanSar/StripMap\n", a.m_ScanS_StripM);
    line("m_HPMCReady = %lld\t\t\t// HPMC Ready\n", a.m_HPMCReady);
    line("m_AutoMode = %lld\t\t\t// Automatic/Manual Mode\n", a.m_AutoMode);
    std::fputs("\n", f);
    line("m_ReplicaAGC = %lld\t\t\t// Replica AGC\n", a.m_ReplicaAGC);
    line("m_Attenuator = %lld\t\t\t// CALN Attenuator / LPT Power Setting\n", a.m_Attenuator);
    line("m_PulseWaveformNum = %lld\t// Pulse Waveform Number\n", a.m_PulseWaveformNum);
    line("m_Temperature = %lld\t\t// Temperature\n", static_cast<int32_t>(a.m_Temperature));
    line("m_BeamSequence = %lld\t\t// Beam Sequence\n", a.m_BeamSequence);
    line("m_Ephemeris = %lld\t\t\t// Ephemeris\n", a.m_Ephemeris);
    line("m_NumBeams = %lld\t\t\t// Number of Beams\n", a.m_NumBeams);
    line("m_SampleRate = %lld\t\t\t// ADC Sampling Rate\n", a.m_SampleRate);
    line("m_PulseCount1 = %lld\t\t// Pulse Count 1\n", a.m_PulseCount1);
    line("m_PulseCount2 = %lld\t\t// Pulse Count 2 \n", a.m_PulseCount2);
    line("m_PRFBeam = %lld\t\t\t// PRF Beam \n", a.m_PRFBeam);
    line("m_BeamSelect = %lld\t\t\t// Beam Select\n", a.m_BeamSelect);
    line("m_RxWinStartT = %lld\t\t// Rx Window Start Time\n", a.m_RxWinStartT);
    line("m_RxWinDuration = %lld\t\t// Rx Window Duration\n", a.m_RxWinDuration);
    for (int i = 0; i < 6; ++i) {
        std::fprintf(f, "m_Attitude[%d] = %d\t\t// Attitude\n", i, a.m_Attitude[i]);
        std::fprintf(f, "m_AttitudeFlag[%d] = %d\n", i, static_cast<int32_t>(a.m_AttitudeFlag[i]));
    }
    line("m_Days = %lld\t\t\t\t// Time\n", a.m_Days);
    line("m_Seconds = %lld\t\t\t// Time\n", static_cast<int32_t>(a.m_Seconds));
    line("m_Mseconds = %lld\t\t\t// Time\n", a.m_Mseconds);
    line("m_Counts = %lld\t\t\t\t// Time\n", a.m_Counts);
    line("m_IsDefault = %lld\t\t\t// SC-T02 defaults\n", static_cast<int32_t>(a.m_IsDefault));
    line("m_IsReplica = %lld\t\t\t// Replica Present\n", static_cast<int32_t>(a.m_IsReplica));
    line("m_RxAGCSetting = %lld\t\t// Rx AGC Setting\n", a.m_RxAGCSetting);
    std::fputs(">>>--------------------------END ROW--------------------------<<<\n\n", f);
}
