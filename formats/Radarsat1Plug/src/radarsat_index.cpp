// The line index of RADARSAT-1 image files: file offsets of the line records, sequence
// numbers, line dates, corners and per-line coordinates of processed products, and the width
// and replica lines of raw data.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CeosTime.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RadarsatClass.h"

namespace {

// Gives a host-order value, so it is meaningful only after one of the SwapRecordHeader functions
// has treated the prefix.
int32_t i32(const uint8_t* p, int at) {
    int32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

// Takes the year, the day of the year and the milliseconds of the day from bytes 36, 40 and 44.
// 3723500 ms give 3723.5 seconds, split into hour 1, minute 2 and 3.5 seconds. The month stays 0
// because the day field holds the day of the year, not of a month.
RadarsatDate line_date(const uint8_t* prefix) {
    RadarsatDate d;
    d.year = i32(prefix, 36);
    const int doy = i32(prefix, 40);
    const double ms = i32(prefix, 44);
    d.dayNumber = RadarsatDayNumber(d.year, doy);
    d.secondsOfDay = ms * 0.001;
    d.hour = static_cast<int>(d.secondsOfDay / 3600);
    d.minute = static_cast<int>((d.secondsOfDay - d.hour * 3600.0) / 60);
    d.seconds = d.secondsOfDay - d.hour * 3600.0 - d.minute * 60.0;
    d.month = 0;
    d.day = doy;
    return d;
}

void start_progress(CMeterInfoBase* p, int range, int text) {
    if (!p) return;
    p->SetStep(1);
    p->SetRange(0, range);
    p->SetPos(0);
    p->SetText(RadarsatString(text).c_str());
}

}  // namespace

int RadarsatDayNumber(int year, int dayOfYear) {
    // The limits keep the sum small and hold damaged dates back from CeosYearBase; such dates give
    // 0. Days outside 1 to 366 are still accepted and simply count on from the year's base,
    // backwards if negative.
    if (year < 1 || year > 9999 || dayOfYear < -100000 || dayOfYear > 100000) return 0;
    return CeosYearBase(year) + dayOfYear;
}

int CRadarsatClass::IndexFile(const char* imagePath, const CEOSImportStruct& record,
                              CMeterInfoBase* progress, RadarsatLineIndex& index) {
    RDPFileSource src(imagePath ? imagePath : "");
    if (!src.bIsOpen()) {
        // Reset here too, so that a caller who reuses an index does not find the lines of an
        // earlier file in it after a failed open.
        index = RadarsatLineIndex();
        Fail(kRsatStrOpen);
        return 0;
    }
    return IndexFile(src, record, progress, index);
}

// Both results are emptied first, so repeated calls on one object do not add up. After a return of
// 0 the index may be partly filled and is not to be used.
int CRadarsatClass::IndexFile(const RDPByteSource& src, const CEOSImportStruct& record,
                              CMeterInfoBase* progress, RadarsatLineIndex& index) {
    index = RadarsatLineIndex();
    m_lineCoords.clear();
    if (src.i64Size() < kRsatDescriptorLength) {
        Fail(kRsatStrRead);
        return 0;
    }
    return m_kind == kRsatRaw ? IndexRaw(src, record, progress, index)
                              : IndexProcessed(src, progress, index);
}

// Steps from record to record by the length in each prefix, starting behind the descriptor. Along
// the way it fills the corners and, except for the two map kinds, the dates and the slant range.
int CRadarsatClass::IndexProcessed(const RDPByteSource& src, CMeterInfoBase* progress,
                                   RadarsatLineIndex& index) {
    start_progress(progress, m_lines, kRsatStrIndexing);
    const bool map = m_kind == kRsatSpg || m_kind == kRsatSsg;
    const bool coords = m_kind == kRsatSlc || m_kind == kRsatSgf || m_kind == kRsatSgx ||
                        m_kind == kRsatScn || m_kind == kRsatScw;
    // Corners: (latitude, longitude) of the first and last pixel, or (northing, easting).
    const auto corner = [&](const uint8_t* p, double* out) {
        // The file stores the first and last value of one coordinate, then those of the other; the
        // output pairs them by pixel. The numbers are integers in millionths, so 45123456 becomes
        // 45.123456.
        const int a0 = map ? 156 : 132, a1 = map ? 164 : 140, b0 = map ? 168 : 144,
                  b1 = map ? 176 : 152;
        out[0] = i32(p, a0) * 1e-6;
        out[1] = i32(p, b0) * 1e-6;
        out[2] = i32(p, a1) * 1e-6;
        out[3] = i32(p, b1) * 1e-6;
    };
    uint8_t p[kRsatPrefixLength];
    for (int64_t at = kRsatDescriptorLength; at < src.i64Size();) {
        // Bounds the memory and time a damaged file made of very short records could take.
        if (index.offsets.size() >= static_cast<size_t>(kRsatMaxLines)) {
            Fail(kRsatStrRead);
            return 0;
        }
        index.offsets.push_back(at);
        if (!src.bReadAt(at, p, sizeof p)) {
            Fail(kRsatStrRead);
            return 0;
        }
        SwapRecordHeaderProcessed(p, m_byteOrder);
        if (index.offsets.size() == 1) {
            index.firstSequence = i32(p, 0);
            corner(p, m_corners);
            if (!map) {
                m_firstDate = line_date(p);
                uint32_t slant;
                std::memcpy(&slant, p + 64, 4);
                m_slantRange = slant;
            }
        }
        // Adds six values per line, so those of line n start at m_lineCoords[6 * n]. The first
        // three come from bytes 132 to 140 and the last three from 144 to 152, the ranges whose
        // ends also serve as corners.
        if (coords)
            for (int k = 0; k < 6; ++k) m_lineCoords.push_back(i32(p, 132 + 4 * k) * 1e-6);
        index.lastSequence = i32(p, 0);
        const int32_t length = i32(p, 8);
        // A record shorter than its prefix would not lead to the next line.
        if (length < kRsatPrefixLength) {
            Fail(kRsatStrRead);
            return 0;
        }
        at += length;
        if (progress) progress->StepIt();
    }
    if (index.offsets.empty()) {
        Fail(kRsatStrRead);
        return 0;
    }
    // The buffer still holds the swapped prefix of the last record, which supplies the other two
    // corners and the last date. The check for an empty index has to come first, since without a
    // record the buffer would never have been filled.
    corner(p, m_corners + 4);
    if (!map) m_lastDate = line_date(p);
    index.width = m_samples;
    return 1;
}

// Raw records are recognised by the sync marker that opens their auxiliary header. The first
// marker found fixes the first record, which begins one prefix length before it.
int CRadarsatClass::IndexRaw(const RDPByteSource& src, const CEOSImportStruct& record,
                             CMeterInfoBase* progress, RadarsatLineIndex& index) {
    start_progress(progress, m_lines, kRsatStrIndexing);
    const int64_t marker = FindRadarsatSyncMarker(src, kRsatDescriptorLength);
    if (marker < 0) {
        Fail(kRsatStrRead);
        return 0;
    }
    const int y0 = std::max(0, record.m_SubsetTop);
    // A height of 0 means all remaining lines. The 64-bit type lets y0 + rows exceed the int range
    // without overflow.
    const int64_t rows =
        record.m_SubsetHeight == 0 ? INT32_MAX : std::abs(int64_t{record.m_SubsetHeight});
    uint8_t p[kRsatPrefixLength], aux[kRsatAuxLength], mark[4];
    for (int64_t at = marker - kRsatPrefixLength; at < src.i64Size();) {
        if (index.offsets.size() >= static_cast<size_t>(kRsatMaxLines)) {
            Fail(kRsatStrRead);
            return 0;
        }
        index.offsets.push_back(at);
        if (!src.bReadAt(at, p, sizeof p) ||
            !src.bReadAt(at + kRsatPrefixLength, aux, sizeof aux)) {
            Fail(kRsatStrRead);
            return 0;
        }
        SwapRecordHeaderRaw(p, m_byteOrder);
        if (index.offsets.size() == 1) {
            index.firstSequence = i32(p, 0);
            m_firstDate = line_date(p);
        }
        RadarsatAuxData a;
        DecodeRadarsatAux(aux, a);
        // Taken over all lines, not only those in the window: durations of 200 and 210 give a
        // width of 1260.
        index.width = std::max(index.width, a.m_RxWinDuration * 6);
        const int64_t rel = int64_t{i32(p, 0)} - index.firstSequence;
        // Applies the same window by sequence number as the conversion does later, so the replica
        // raster is created with the rows and the width that its lines will need.
        if (a.m_IsReplica == 1 && rel >= y0 && rel < y0 + rows) {
            const int length = RadarsatReplicaLength(a.m_SampleRate);
            if (at + kRsatPrefixLength + kRsatAuxLength + 2 * int64_t{length} > src.i64Size()) {
                Fail(kRsatStrRead);
                return 0;
            }
            ++index.replicaCount;
            index.replicaWidth = std::max(index.replicaWidth, length);
        }
        index.lastSequence = i32(p, 0);
        m_lastDate = line_date(p);
        if (progress) progress->StepIt();
        // The next record where this one's length puts it, when the marker stands there;
        // otherwise at the next marker past this record's auxiliary header.
        const int64_t length = i32(p, 8);
        const int64_t next = at + length;
        if (length > 0 && src.bReadAt(next + kRsatPrefixLength, mark, 4) &&
            std::equal(mark, mark + 4, kRsatSyncMarker)) {
            at = next;
            continue;
        }
        // When the record has a usable length but nothing can be read where the next marker would
        // stand, this line is taken as the last and no search follows.
        if (length > 0 && !src.bReadAt(next + kRsatPrefixLength, mark, 4)) break;
        // Starting past the auxiliary header keeps the search from finding this record's own
        // marker again, so each round moves forward and the loop ends.
        const int64_t found = FindRadarsatSyncMarker(src, at + kRsatPrefixLength + kRsatAuxLength);
        if (found < 0) break;
        at = found - kRsatPrefixLength;
    }
    return 1;
}
