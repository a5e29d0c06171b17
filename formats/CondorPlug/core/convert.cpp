// The line index of a Condor image file and its conversion into an internal raster file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CondorClass.h"
#include "CondorGeo.h"
#include "CondorIo.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/mfc/exceptions.h"

namespace {

// Turns an image file into a raster file in two passes. IndexFile walks the line records once,
// keeping offsets, sequence numbers, times and coordinates. WriteCondorToRDP then fixes the final
// size and window from that index and reads the samples record by record. ReadFileDimentions must
// come first, since both passes depend on the sample format, byte order and size it leaves in the
// object. A failed read or an exception during writing removes the output file.
constexpr int kLineBuffer = 600000;  // the samples of one line record
// A limit on the span of sequence numbers, not just on records: two raw records numbered 1 and
// 5000000 would otherwise ask for five million rows.
constexpr int64_t kMaxLines = 1000000;

}  // namespace

// Fills index and the per-line members by stepping from record to record with each record's own
// length. It reads prefixes and leaves the samples alone. On failure it shows a message and
// returns 0, and index may then hold the records read so far.
int CCondorClass::IndexFile(const RDPByteSource& image, CMeterInfoBase* progress,
                            LineIndex& index) {
    if (progress) {
        progress->SetStep(1);
        progress->SetRange(0, m_height + 1);
        progress->SetText(
            GetResourceString(m_variant->module, static_cast<int>(m_variant->texts.indexing)));
        progress->SetPos(0);
    }
    const int64_t size = image.i64Size();
    if (size < kCondorDescriptorLength) {
        Message(m_variant->texts.readError);
        return 0;
    }
    index = LineIndex{};
    // Room for the announced lines, but never more than the file can hold.
    const int64_t fits = (size - kCondorDescriptorLength) / kCondorPrefixLength;
    // An image announcing 50000 lines in a file with room for 10 prefixes gets 60 values, not
    // 300000. This is why the loop also tests its position against the size of m_rows.
    m_rows.assign(static_cast<size_t>(std::min<int64_t>(m_height, fits)) * 6, 0.0);
    condorio::LineValues first, last;
    unsigned char prefix[kCondorPrefixLength];
    for (int64_t at = kCondorDescriptorLength; at < size;) {
        // More line records than the descriptor announces, or a record that does not hold
        // its prefix or does not fit the line buffer, is refused.
        if (static_cast<int64_t>(index.offsets.size()) >= m_height ||
            6 * index.offsets.size() >= m_rows.size() ||
            !image.bReadAt(at, prefix, sizeof prefix)) {
            Message(m_variant->texts.readError);
            return 0;
        }
        const condorio::LineValues v = condorio::ReadLine(prefix, m_sampleFormat, m_byteOrder);
        // The lower bound keeps the walk moving, as a length of 0 would read the same record again
        // and again. The upper bound ensures that the samples fit the buffer of the writing pass.
        if (v.length < kCondorPrefixLength || v.length > kCondorPrefixLength + kLineBuffer) {
            Message(m_variant->texts.readError);
            return 0;
        }
        const size_t i = index.offsets.size();
        index.offsets.push_back(at);
        index.sequence.push_back(v.sequence);
        if (i == 0) first = v;
        last = v;
        // Record i owns the values 6i to 6i+5, three latitudes and then three longitudes, the
        // order LineCoordinates also uses.
        for (int k = 0; k < 3; ++k) {
            m_rows[6 * i + k] = v.lat[k];
            m_rows[6 * i + 3 + k] = v.lon[k];
        }
        at += v.length;
        if (progress) progress->StepIt();
    }
    if (index.offsets.empty()) {
        Message(m_variant->texts.readError);
        return 0;
    }
    m_firstTime = condorio::LineTime(first);
    m_lastTime = condorio::LineTime(last);
    m_slantRange = first.slantRange;
    // Latitude and longitude pairs of the first and last sample of the first line, then of the
    // last line. The middle sample, index 1, is no corner.
    const double corners[8] = {first.lat[0], first.lon[0], first.lat[2], first.lon[2],
                               last.lat[0],  last.lon[0],  last.lat[2],  last.lon[2]};
    std::memcpy(m_corners, corners, sizeof corners);
    index.firstSequence = index.sequence.front();
    index.lastPixel = m_width - 1;
    index.lastMinusFirst = index.sequence.back() - index.sequence.front();
    if (progress) progress->SetPos(m_height + 1);
    return 1;
}

namespace {

// RAW sample byte b: real part (b >> 4) - 7, imaginary part (b & 15) - 7.
struct RawTable {
    int8_t v[256][2];
    RawTable() {
        for (int b = 0; b < 256; ++b) {
            // Byte 0x3A gives 3 - 7 = -4 and 10 - 7 = 3. Results run from -7 to 8, so they fit a
            // signed byte.
            v[b][0] = static_cast<int8_t>((b >> 4) - 7);
            v[b][1] = static_cast<int8_t>((b & 15) - 7);
        }
    }
};

}  // namespace

namespace condorio {

Window WindowOf(const CEOSImportStruct& r, int width, int height) {
    Window s;
    s.x0 = std::max(0, r.m_SubsetLeft);
    s.y0 = std::max(0, r.m_SubsetTop);
    // Widened before the magnitude is taken, because that of the smallest int does not fit an int.
    const int64_t sw = r.m_SubsetWidth ? std::llabs(static_cast<int64_t>(r.m_SubsetWidth)) : width;
    const int64_t sh =
        r.m_SubsetHeight ? std::llabs(static_cast<int64_t>(r.m_SubsetHeight)) : height;
    // Clips to the image: in a width of 1000, left 900 with size -300 gives 100 columns. A left
    // edge of 1200 gives -200, so callers must test for a size that is not positive.
    s.w = static_cast<int>(std::min<int64_t>(width - s.x0, sw));
    s.h = static_cast<int>(std::min<int64_t>(height - s.y0, sh));
    return s;
}

}  // namespace condorio

// Returns 1 once pixels and tags are written and 0 on refusal; a CException raised while writing
// is passed on after the clean-up. All checks up to the window come before the layer is created,
// so a refusal there leaves no new file.
int CCondorClass::WriteCondorToRDP(CString imagePath, CMemoryMapRDP* mapped, CString outputPath,
                                   CreateViewStruct* view, CEOSImportStruct record,
                                   CondorAdditionalImportStruct, CMeterInfoBase* progress) {
    const std::string output = outputPath.GetString();
    if (output.empty()) return 0;
    const int type = GetProductType(imagePath, mapped);
    if (type < 0) return 0;
    if (m_variant->fka && (record.m_LeaderFile.IsEmpty() || record.m_TrailerFile.IsEmpty() ||
                           !plat::FileExists(record.m_LeaderFile.GetString()) ||
                           !plat::FileExists(record.m_TrailerFile.GetString())))
        return 0;
    if (!ReadFileDimentions(imagePath, mapped, record.m_LeaderFile, record.m_TrailerFile, type)) {
        Message(m_variant->texts.badParams);
        return 0;
    }
    // The FKA geometry needs the leader's summary: an empty or unreadable leader is refused.
    double axis = 0, inverseFlattening = 0;
    if (m_variant->fka && !condorgeo::DssEllipsoid(*this, axis, inverseFlattening)) {
        Message(m_variant->texts.noEllipsoid);
        return 0;
    }
    RDPFileSource image(imagePath.GetString());
    if (!image.bIsOpen()) {
        Message(m_variant->texts.noInput);
        return 0;
    }
    LineIndex index;
    if (!IndexFile(image, progress, index)) return 0;
    const int records = static_cast<int>(index.offsets.size());
    m_width = index.lastPixel + 1;
    // Raw lines are placed by their sequence numbers; processed lines are the records.
    int64_t span = static_cast<int64_t>(index.lastMinusFirst) + 1;
    // Processed rows are fetched by record position, so the height may not exceed the number of
    // records: 100 records numbered up to 150 give 100 rows.
    if (m_sampleFormat != 0) span = std::min<int64_t>(span, records);
    if (span <= 0 || span > kMaxLines) {
        Message(m_variant->texts.readError);
        return 0;
    }
    // From here on the height is the measured one. IndexFile still needed the announced height as
    // its limit, so this cannot move up.
    m_height = static_cast<int>(span);
    const condorio::Window s = condorio::WindowOf(record, m_width, m_height);
    if (s.w <= 0 || s.h <= 0) {
        Message(m_variant->texts.badParams);
        return 0;
    }
    const int outType = m_sampleFormat == 0 ? 12 : m_pixelType;
    // A raw sample of one byte becomes two signed bytes, real and imaginary; processed samples
    // keep their size.
    const int outPixel = m_sampleFormat == 0 ? 2 : m_bytesPerSample;
    CFileLayer layer;
    if (!layer.Create(output.c_str(), s.w, s.h, outType, 273, 7)) {
        Message(m_variant->texts.noOutput);
        return 0;
    }
    std::vector<unsigned char> line(kLineBuffer), row(static_cast<size_t>(s.w) * outPixel);
    // Loads the samples of record k into line and sets count to their bytes. The index keeps no
    // lengths, so the prefix is read again and its length checked once more before it bounds the
    // read into the buffer.
    const auto lineSamples = [&](int k, int& count) -> bool {
        const int64_t at = index.offsets[static_cast<size_t>(k)];
        unsigned char prefix[kCondorPrefixLength];
        if (!image.bReadAt(at, prefix, sizeof prefix)) return false;
        const condorio::LineValues v = condorio::ReadLine(prefix, 0, m_byteOrder);
        const int bytes = v.length - kCondorPrefixLength;
        if (bytes < 0 || bytes > kLineBuffer) return false;
        if (!image.bReadAt(at + kCondorPrefixLength, line.data(), static_cast<size_t>(bytes)))
            return false;
        count = bytes;
        return true;
    };
    try {
        if (progress) {
            progress->SetStep(1);
            progress->SetRange(0, s.h + 1);
            progress->SetText(
                GetResourceString(m_variant->module, static_cast<int>(m_variant->texts.writing)));
            progress->SetPos(0);
        }
        bool ok = true;
        if (m_sampleFormat != 0) {
            for (int i = s.y0; ok && i < s.y0 + s.h; ++i) {
                int bytes = 0;
                ok = lineSamples(i, bytes);
                std::fill(row.begin(), row.end(), 0);
                // A short record leaves zeros on the right: with 4-byte samples, 4000 bytes hold
                // 1000 samples, so a window from 900 with width 200 copies 100 and keeps 100
                // zeros.
                const int have = bytes / m_bytesPerSample;  // samples the record holds
                for (int j = s.x0; ok && j < std::min(s.x0 + s.w, have); ++j) {
                    const unsigned char* in =
                        line.data() + static_cast<size_t>(j) * m_bytesPerSample;
                    unsigned char* out = row.data() + static_cast<size_t>(j - s.x0) * outPixel;
                    // Exchanges the bytes within each 16-bit part and keeps the parts in order: a
                    // b c d becomes b a d c.
                    for (int k = 0; k < m_bytesPerSample; k += 2) {
                        out[k] = in[k + 1];
                        out[k + 1] = in[k];
                    }
                }
                if (ok) layer.WriteRow(row.data(), 0, i - s.y0, s.w, 1);
                if (progress) progress->StepIt();
            }
        } else {
            static const RawTable kTable;
            int next = 0;  // first output row not yet written
            for (int k = 0; ok && k < records; ++k) {
                const int64_t at = index.sequence[static_cast<size_t>(k)] - index.firstSequence;
                // With first sequence number 100 and a window starting at row 5, the line numbered
                // 107 goes to output row 2.
                const int64_t target = at - s.y0;
                if (target < next) continue;  // above the window, or a line already placed
                if (target >= s.h) break;
                // Must come before the gap loop, which writes this cleared row for each missing
                // line; the same row then takes the samples.
                std::fill(row.begin(), row.end(), 0);
                for (; next < target; ++next) layer.WriteRow(row.data(), 0, next, s.w, 1);
                int bytes = 0;
                ok = lineSamples(k, bytes);
                for (int j = s.x0; ok && j < std::min(s.x0 + s.w, bytes); ++j) {
                    const int8_t* v = kTable.v[line[static_cast<size_t>(j)]];
                    row[static_cast<size_t>(j - s.x0) * 2] = static_cast<unsigned char>(v[0]);
                    row[static_cast<size_t>(j - s.x0) * 2 + 1] = static_cast<unsigned char>(v[1]);
                }
                if (ok) layer.WriteRow(row.data(), 0, next++, s.w, 1);
                if (progress) progress->StepIt();
            }
            std::fill(row.begin(), row.end(), 0);
            // Rows after the last placed record are written as zeros, so the raster has its full
            // height even when lines at the end are missing.
            for (; ok && next < s.h; ++next) layer.WriteRow(row.data(), 0, next, s.w, 1);
        }
        if (!ok) {
            layer.DestroyLayer();
            std::remove(output.c_str());
            Message(m_variant->texts.readError);
            return 0;
        }
        if (progress) progress->SetPos(s.h + 1);
        // FillRDPTags gets the output by its path and not through the layer, so the layer is
        // closed first. The call stays inside the try block, so a cancel while tags are written
        // removes the file too.
        layer.Close();
        FillRDPTags(outputPath, nullptr, imagePath, mapped, view, record, progress);
    } catch (CException*) {
        // Cancelled (or the writer failed): no output stays; the caller takes the exception
        // and shows no message.
        if (layer.IsOpen()) layer.DestroyLayer();
        std::remove(output.c_str());
        throw;
    }
    return 1;
}
