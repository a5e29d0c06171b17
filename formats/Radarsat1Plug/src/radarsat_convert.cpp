// The conversion of a RADARSAT-1 image into an internal raster file, with the replica raster
// and the auxiliary-header report of raw data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RadarsatClass.h"
#include "plat/mfc/exceptions.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// Copies the bytes because a field in a byte buffer need not be aligned for a direct int32_t read.
// The value is taken in host order, so the prefix has to be swapped first.
int32_t i32(const uint8_t* p, int at) {
    int32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

// The replica raster of raw data, destroyed unless kept.
struct ReplicaRaster {
    CFileLayer layer;
    // Set once the layer has been created and cleared after it is closed. Any return in between
    // therefore destroys the unfinished replica.
    bool open = false;
    // Counts the rows written so far, which is also the index of the next row.
    int written = 0;
    ~ReplicaRaster() {
        if (open) layer.DestroyLayer();
    }
};

}  // namespace

// Returns 1 on success and 0 on failure. The type and the parameters are read before IndexFile,
// because indexing works from members such as m_kind, m_samples and m_lines. The index then fixes
// the full size and the window, the rows are collected in the memory raster, and the output path
// is written only near the end, by iWriteRDP. The replica raster and the report are filled along
// the way, for raw data only.
int CRadarsatClass::WriteRadarsatToRDP(const char* imagePath, const char* outputPath,
                                       const CEOSImportStruct& record,
                                       const RadarsatAdditionalImportStruct& options,
                                       CMeterInfoBase* progress) {
    if (!imagePath || !outputPath) return 0;
    const std::string output = outputPath;
    std::string replicaPath = options.m_ReplicaFile.GetString();
    if (replicaPath.find(".rdp") == std::string::npos || replicaPath == output)
        replicaPath += ".rdp";
    std::string reportPath = options.m_AuxFile.GetString();
    if (reportPath.find(".txt") == std::string::npos) reportPath += ".txt";

    const int kind = GetProductType(imagePath);
    if (kind < 0) return 0;
    const std::string leader = record.m_LeaderFile.GetString(),
                      trailer = record.m_TrailerFile.GetString();
    if ((kind == kRsatScn || kind == kRsatScw) &&
        (!std::filesystem::is_regular_file(leader) || !std::filesystem::is_regular_file(trailer)))
        return 0;
    if (ReadFileParameters(imagePath, leader.c_str(), trailer.c_str(), kind) != 1) {
        Fail(kRsatStrParameters);
        return 0;
    }
    RadarsatLineIndex index;
    if (!IndexFile(imagePath, record, progress, index)) return 0;
    const bool raw = kind == kRsatRaw;
    const int64_t span = index.Span();
    // The image gets span + 1 rows, so a span of 0 is an image of one line, and the upper bound
    // caps the row count at kRsatMaxLines.
    if (span < 0 || span >= kRsatMaxLines) {
        Fail(kRsatStrRead);
        return 0;
    }
    // Raw lines may differ in length, so their width is the widest one the index found; processed
    // products use the sample count from the parameters.
    m_fullWidth = raw ? index.width : m_samples;
    m_fullHeight = static_cast<int>(span + 1);
    m_x0 = std::max(0, record.m_SubsetLeft);
    m_y0 = std::max(0, record.m_SubsetTop);
    // A requested size of 0 takes the rest of the image.
    const auto extent = [](int full, int origin, int requested) {
        // Works in 64 bits so that neither the subtraction nor the absolute value can overflow.
        // With a full size of 1000 and an origin of 200, 800 remain: a request of -300 gives 300,
        // one of 900 gives 800. An origin beyond the image gives 0, which is refused below.
        int64_t n = int64_t{full} - origin;
        if (requested != 0 && std::abs(int64_t{requested}) < n) n = std::abs(int64_t{requested});
        return static_cast<int>(std::max<int64_t>(n, 0));
    };
    m_w = extent(m_fullWidth, m_x0, record.m_SubsetWidth);
    m_h = extent(m_fullHeight, m_y0, record.m_SubsetHeight);
    if (m_w <= 0 || m_h <= 0) {
        Fail(kRsatStrCreate);
        return 0;
    }

    CMemoryMapRDP raster;
    ReplicaRaster replica;
    // The report is written beside its path and renamed over it once complete.
    plat::StagedFile reportFile;
    FILE* report = nullptr;
    try {
        if (!raster.bCreateDataOfType(m_w, m_h, m_pixelType, 5)) {
            Fail(kRsatStrCreate);
            return 0;
        }
        // Every row is cleared first because not every row is filled later: raw lines can be
        // missing, and a short record ends its copy early.
        for (int r = 0; r < m_h; ++r)
            std::memset(raster.pGetRow(r), 0, static_cast<size_t>(m_w) * m_bytesPerPixel);
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer, and the handler that ends one has to release it
        // with Delete.
        e->Delete();
        Fail(kRsatStrCreate);
        return 0;
    }
    // A window without replica lines has no replica raster: a raster of no rows is not made.
    if (raw && options.m_SaveReplica && !options.m_ReplicaFile.IsEmpty() &&
        index.replicaCount > 0 && index.replicaWidth > 0) {
        if (!replica.layer.Create(replicaPath.c_str(), index.replicaWidth, index.replicaCount, 12,
                                  273, 7)) {
            Fail(kRsatStrCreate);
            return 0;
        }
        replica.open = true;
        replica.layer.SetBlockMode(256, 0, 0, index.replicaWidth, 1, 1);
    }
    if (raw && options.m_SaveAux && !options.m_AuxFile.IsEmpty()) {
        // The stream belongs to reportFile and is not closed here. A null report later means that
        // no report was asked for.
        report = reportFile.Open(reportPath) == plat::kOk ? reportFile.Stream() : nullptr;
        if (!report) {
            Fail(kRsatStrReport, reportPath);
            return 0;
        }
    }

    RDPFileSource src(imagePath);
    if (!src.bIsOpen()) {
        Fail(kRsatStrOpen);
        return 0;
    }
    std::vector<uint8_t> descriptor(kRsatDescriptorLength);
    if (!src.bReadAt(0, descriptor.data(), descriptor.size())) {
        Fail(kRsatStrRead);
        return 0;
    }
    if (progress) {
        progress->SetStep(1);
        progress->SetRange(0, m_h + 1);
        progress->SetPos(0);
        progress->SetText(RadarsatString(kRsatStrWriting).c_str());
    }
    uint8_t p[kRsatPrefixLength];
    std::vector<uint8_t> rest;
    if (!raw) {
        for (int i = 0; i < m_h; ++i) {
            // Processed rows are found by their position in the index, unlike raw rows, which go
            // by sequence number. If the index holds fewer lines than the window needs, the
            // remaining rows stay zero.
            const size_t li = static_cast<size_t>(m_y0) + i;
            if (li >= index.offsets.size()) break;
            const int64_t at = index.offsets[li];
            if (!src.bReadAt(at, p, sizeof p)) {
                Fail(kRsatStrRead);
                return 0;
            }
            // The raw variant serves here too: only the record length at byte 8 is used, and both
            // variants swap that field alike.
            SwapRecordHeaderRaw(p, m_byteOrder);
            // The rest of the record, read only when the file holds it.
            const int64_t restSize = std::max(0, i32(p, 8) - kRsatPrefixLength);
            // Tested before the buffer is sized, because the length comes from the file and a
            // damaged one could ask for a huge allocation. The message counts lines from 1.
            if (at + kRsatPrefixLength + restSize > src.i64Size()) {
                Fail(kRsatStrCutRecord, static_cast<int>(li) + 1, m_lines);
                return 0;
            }
            rest.assign(static_cast<size_t>(restSize), 0);
            if (!src.bReadAt(at + kRsatPrefixLength, rest.data(), rest.size())) {
                Fail(kRsatStrRead);
                return 0;
            }
            uint8_t* row = static_cast<uint8_t*>(raster.pGetRow(i));
            const size_t bpp = static_cast<size_t>(m_bytesPerPixel);
            for (int k = 0; k < m_w; ++k) {
                const size_t from = (static_cast<size_t>(m_x0) + k) * bpp;
                // Stops at the first sample that the record does not hold completely. With 2 bytes
                // per pixel, m_x0 = 10 and k = 5, the sample starts at byte 30 and needs 32 bytes
                // in rest.
                if (from + bpp > rest.size()) break;
                uint8_t* to = row + static_cast<size_t>(k) * bpp;
                // Samples are big-endian in the file whatever the prefixes' order.
                if (bpp == 1) {
                    to[0] = rest[from];
                } else {
                    // Swaps within 16-bit units, not across the whole pixel: with 4 bytes per
                    // pixel, file bytes 0 1 2 3 are stored as 1 0 3 2, so the two values of a
                    // pixel keep their order.
                    for (size_t b = 0; b < bpp; b += 2) {
                        to[b] = rest[from + b + 1];
                        to[b + 1] = rest[from + b];
                    }
                }
            }
            if (progress) progress->StepIt();
        }
    } else {
        uint8_t aux[kRsatAuxLength];
        std::vector<uint8_t> replicaBytes, replicaRow(static_cast<size_t>(index.replicaWidth) * 2);
        // Goes through all indexed lines and not just the window, because a line's row is known
        // only once its prefix has been read.
        for (size_t li = 0; li < index.offsets.size(); ++li) {
            const int64_t at = index.offsets[li];
            if (!src.bReadAt(at, p, sizeof p)) {
                Fail(kRsatStrRead);
                return 0;
            }
            SwapRecordHeaderRaw(p, m_byteOrder);
            // Lines are placed by sequence number; rows of missing lines stay zero.
            const int64_t row = int64_t{i32(p, 0)} - index.firstSequence - m_y0;
            if (row < 0 || row >= m_h) continue;
            if (!src.bReadAt(at + kRsatPrefixLength, aux, sizeof aux)) {
                Fail(kRsatStrRead);
                return 0;
            }
            RadarsatAuxData a;
            DecodeRadarsatAux(aux, a);
            if (report) WriteAuxData(report, a, static_cast<int>(row));
            // Counted in samples of two bytes each. A line without a replica gets 0, and its echo
            // data then follow the auxiliary header directly.
            const int replicaLength =
                a.m_IsReplica == 1 ? RadarsatReplicaLength(a.m_SampleRate) : 0;
            replicaBytes.assign(2 * static_cast<size_t>(replicaLength), 0);
            const int64_t echoAt = at + kRsatPrefixLength + kRsatAuxLength + replicaBytes.size();
            if (!src.bReadAt(at + kRsatPrefixLength + kRsatAuxLength, replicaBytes.data(),
                             replicaBytes.size())) {
                Fail(kRsatStrRead);
                return 0;
            }
            // What the record length leaves after the prefix, the auxiliary header and the
            // replica. A length too small to cover these counts as no echo data.
            const int64_t restSize = std::max<int64_t>(0, i32(p, 8) - (echoAt - at));
            if (echoAt + restSize > src.i64Size()) {
                Fail(kRsatStrCutRecord, static_cast<int>(li) + 1, m_lines);
                return 0;
            }
            rest.assign(static_cast<size_t>(restSize), 0);
            if (!src.bReadAt(echoAt, rest.data(), rest.size())) {
                Fail(kRsatStrRead);
                return 0;
            }
            // The receive window gives six samples per unit of duration. A duration of 200 means
            // 1200 samples, so with m_x0 = 1000 at most 200 are copied, however wide the raster
            // is. A window that ends before m_x0 gives a negative length, and the loop does not
            // run.
            const int length = std::min(m_w, a.m_RxWinDuration * 6 - m_x0);
            int8_t* out = static_cast<int8_t*>(raster.pGetRow(row));
            for (int k = 0; k < length; ++k) {
                const size_t from = 2 * (static_cast<size_t>(m_x0) + k);
                if (from + 2 > rest.size()) break;
                out[2 * k] = RadarsatEchoValue(rest[from]);
                out[2 * k + 1] = RadarsatEchoValue(rest[from + 1]);
            }
            // The replica raster packs the lines that carry a replica one after another, so its
            // row numbers are not those of the image. The count was fixed when the layer was
            // created, and this test keeps the writing within it.
            if (replica.open && replicaLength > 0 && replica.written < index.replicaCount) {
                // The row is as wide as the longest replica in the window, so it is cleared first
                // and a shorter replica ends in zeros instead of leftovers from the line before.
                std::fill(replicaRow.begin(), replicaRow.end(), 0);
                const size_t n = std::min(replicaBytes.size(), replicaRow.size());
                for (size_t b = 0; b < n; ++b)
                    replicaRow[b] = static_cast<uint8_t>(RadarsatReplicaValue(replicaBytes[b]));
                replica.layer.WriteRow(replicaRow.data(), 0, replica.written++, index.replicaWidth,
                                       1);
            }
            if (progress) progress->StepIt();
        }
    }
    if (report && reportFile.Commit() != plat::kOk) {
        Fail(kRsatStrReport, reportPath);
        return 0;
    }
    try {
        if (replica.open) {
            // The flag is cleared only after Close has returned. If Close throws, the layer still
            // counts as open and is destroyed on the way out.
            replica.layer.Close();
            replica.open = false;
        }
    } catch (CException* e) {
        e->Delete();
        Fail(kRsatStrCreate);
        return 0;
    }
    if (progress) progress->SetText(RadarsatString(kRsatStrRdpWriting).c_str());
    if (raster.iWriteRDP(outputPath, 0, 0, iGetMaxThreads(), 1, nullptr, progress) != 0) {
        // The replica has been closed by now and its destructor no longer removes it, so it is
        // deleted by path like the output. The error code form of remove does not throw when a
        // file is absent.
        std::error_code ec;
        std::filesystem::remove(output, ec);
        if (options.m_SaveReplica) std::filesystem::remove(replicaPath, ec);
        Fail(kRsatStrCreate);
        return 0;
    }
    FillRDPTags(outputPath, imagePath, record);
    return 1;
}
