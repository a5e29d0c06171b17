// The scene geo-reference of an image file opened in place (format command 0x40000).
#include <algorithm>
#include <cstring>
#include <string>

#include "CondorClass.h"
#include "CondorGeo.h"
#include "CondorIo.h"
#include "ImportRecords.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "plat/files.h"

// Builds the geo-reference of an unconverted image straight into the caller's block: datum,
// projection, geocoding record, corners, identity transform and a pointer to a per-line table.
// Recognition and the leader and trailer are read first, because the sensor model works from the
// members they fill; the line times taken from two prefixes come next, then the model itself. On
// return 0 the parts already written stay in the block, but the table pointer is null. On return 1
// the caller owns the table, an unsigned char array made with new[].
int CCondorClass::GetGeoCord(CString imagePath, void* requestData, void* recordData) {
    auto* request = static_cast<CondorGeoRequest*>(requestData);
    auto* out = static_cast<unsigned char*>(recordData);
    if (!request || !out) return 0;
    // No table until one is made: a caller never frees what it did not get.
    unsigned char* null = nullptr;
    std::memcpy(out + 1418, &null, sizeof null);
    CMeterInfoBase* progress = request->progress;
    // At least 1, since the closing loop adds step to its counter and would not end for an image
    // under 100 lines.
    const int step = std::max(1, request->height / 100);
    if (progress) {
        progress->SetStep(1);
        progress->SetRange(0, 100);
        progress->SetPos(0);
        progress->SetText(
            GetResourceString(m_variant->module, static_cast<int>(m_variant->texts.indexing)));
    }
    const std::string image = imagePath.GetString();
    const std::string folder = plat::PathFolder(image);
    const int type = GetProductType(imagePath);
    if (type < 0 ||
        !ReadFileDimentions(imagePath, nullptr, plat::JoinPath(folder, "LEA_01.001").c_str(),
                            plat::JoinPath(folder, "TRA_01.001").c_str(), type))
        return 0;
    // Needs the summary record decoded just above. The result is dropped, so a substituted
    // ellipsoid raises no message here.
    condorgeo::Datum(*this, out);
    uint8_t projection[170];
    importrec::MakeProjection(projection, false, 0, 0);
    // 136 + 170 = 306, so the projection ends exactly where the geocoding record begins.
    std::memcpy(out + 136, projection, sizeof projection);

    RDPFileSource src(image);
    if (!src.bIsOpen()) {
        Message(m_variant->texts.noInput);
        return 0;
    }
    // First and last line from two prefixes, the records taken as equally long.
    unsigned char prefix[kCondorPrefixLength];
    if (request->height <= 0 || !src.bReadAt(kCondorDescriptorLength, prefix, sizeof prefix)) {
        Message(m_variant->texts.readError);
        return 0;
    }
    const condorio::LineValues first = condorio::ReadLine(prefix, m_sampleFormat, m_byteOrder);
    // Widened before multiplying, so large files do not overflow 32 bits. With height 3 and length
    // 10000 the last line starts 20000 bytes after the descriptor.
    const int64_t lastAt =
        kCondorDescriptorLength + static_cast<int64_t>(request->height - 1) * first.length;
    if (first.length < kCondorPrefixLength || !src.bReadAt(lastAt, prefix, sizeof prefix)) {
        Message(m_variant->texts.readError);
        return 0;
    }
    const condorio::LineValues last = condorio::ReadLine(prefix, m_sampleFormat, m_byteOrder);
    m_firstTime = condorio::LineTime(first);
    m_lastTime = condorio::LineTime(last);
    // The lines may be stored backwards in time; the slant range below stays that of the first
    // stored line.
    if (m_firstTime > m_lastTime) std::swap(m_firstTime, m_lastTime);
    m_slantRange = first.slantRange;

    GeocodingTag geo;
    const condorio::Window whole{0, 0, request->width, request->height};
    if (!condorgeo::Geocoding(*this, whole, 0, m_pri, m_delayCount, m_delayRest, geo.data))
        return 0;
    std::memcpy(out + 306, &geo, sizeof geo);
    Geocod_Data_Struct frame = geo.data;
    // Corners are computed on a copy spanning the file's own size, while the record already stored
    // keeps the requested window.
    frame.subset_range_end = m_width - 1;
    frame.subset_azimuth_end = m_height - 1;
    importrec::GeoCoordTag corners;
    if (condorgeo::Corners(frame, corners.corner))
        std::memcpy(out + 1290, &corners, sizeof corners);
    // 56 is the 8 byte head plus six doubles; 1362 + 56 = 1418, where the table pointer sits.
    const int32_t th[2] = {56, 1};
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(out + 1362, th, sizeof th);
    std::memcpy(out + 1370, identity, sizeof identity);

    // Per-line coordinates of the line prefixes; a request taller than the lines walked
    // gets no table.
    LineIndex index;
    if (!IndexFile(src, nullptr, index)) return 0;
    if (static_cast<size_t>(request->height) > index.offsets.size()) {
        Message(m_variant->texts.readError);
        return 0;
    }
    const size_t bytes = 12 + 48 * static_cast<size_t>(request->height);
    auto* table = new unsigned char[bytes];
    const int32_t head[3] = {static_cast<int32_t>(bytes), 1, request->height};
    std::memcpy(table, head, sizeof head);
    std::memcpy(table + 12, m_rows.data(), 48 * static_cast<size_t>(request->height));
    // Handed over last, after the final failure exit, so a failed call leaves no table behind.
    std::memcpy(out + 1418, &table, sizeof table);
    if (progress)
        for (int i = 0; i < request->height; i += step) progress->StepIt();
    return 1;
}
