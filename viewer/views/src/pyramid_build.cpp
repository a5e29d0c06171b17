// Building the display pyramid: level 1 from the source in bands of 256 rows (rows converted
// in parallel, one histogram per thread), level 2 straight from the source by 2 x 2 means when
// level 1 is stored apart, and every further level from the one below by 2 x 2 means, a few
// levels at a time.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <vector>

#include "DisplayByte.h"
#include "InstructionSets.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RasterData.h"
#include "ReadCache.h"
#include "ViewSourceFile.h"
#include "ViewStrings.h"

namespace {

void Step(CMeterInfoBase* p, int n) {
    if (!p) return;
    for (int i = 0; i < n; ++i) p->StepIt();
}

// 2 x 2 mean of the lower level's block at (2x, 2y), with the odd-edge rules.
inline unsigned char Mean2x2(const CWindowConstScale& lower, int x, int y) {
    const int x0 = 2 * x, y0 = 2 * y;
    // Neighbours beyond an odd edge are left out of the mean, not counted as 0. The shifts
    // truncate as in ReduceTile, so both ways of building a level agree: 10, 11, 11, 11 sum to 43
    // and give 10.
    const bool right = x0 + 1 < lower.m_width, down = y0 + 1 < lower.m_height;
    const int a = lower.Pixel(x0, y0);
    if (right && down)
        return static_cast<unsigned char>((a + lower.Pixel(x0 + 1, y0) + lower.Pixel(x0, y0 + 1) +
                                           lower.Pixel(x0 + 1, y0 + 1)) >> 2);
    if (down) return static_cast<unsigned char>((a + lower.Pixel(x0, y0 + 1)) >> 1);
    if (right) return static_cast<unsigned char>((a + lower.Pixel(x0 + 1, y0)) >> 1);
    return static_cast<unsigned char>(a);
}

// Queues the bytes of tile row tr of a level for writing back by the flush thread (a level
// in a mapped file; the caller's memory has no file).
void FlushTileRow(const CWindowConstScale& level, int tr, int priority) {
    if (tr < 0 || tr >= level.m_tilesDown || level.m_tiles.empty()) return;
    const PyramidTile& first = level.Tile(tr, 0);
    // One length covers the whole row of tiles, which relies on its tiles lying one after another
    // in memory from the first one. A row 256 high in a level 1000 wide is 256000 bytes.
    int64_t bytes = int64_t{first.height} * level.m_width;
    unsigned char* at = first.data;
    // The flush request holds a 32-bit length.
    while (bytes > 0) {
        const int64_t part = std::min<int64_t>(bytes, int64_t{1} << 30);
        FlushView(at, static_cast<DWORD>(part), priority);
        at += part;
        bytes -= part;
    }
}

// From 8 threads upwards only half are used: 7 stays 7, 8 becomes 4, 16 becomes 8. The result is
// at least 1.
int BuildThreads() {
    int t = iGetMaxThreads();
    if (t >= 8) t /= 2;
    return std::max(1, t);
}

}  // namespace

// Fills band with rows that lie span bytes apart, where span runs from the start of the first
// pixel to the end of the last one. With 100 pixels 3 bytes apart and a 1-byte type it is 298, not
// 300, so nothing past the last pixel of a row is touched. Returns 0 when there is neither a
// buffer nor a source, or when a read fails.
int CRasterData::ReadSourceRows(int firstRow, int rows, std::vector<unsigned char>& band) {
    const int64_t span = int64_t{m_width - 1} * m_pixelBytes + ::GetSize(m_type);
    band.resize(static_cast<size_t>(span * rows));
    if (m_sourceBuffer) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(band.data() + span * r,
                        m_sourceBuffer + int64_t{firstRow + r} * m_lineBytes, static_cast<size_t>(span));
        return 1;
    }
    if (!m_source) return 0;
    const int64_t start = m_dataOffset + int64_t{firstRow} * m_lineBytes;
    // Without gaps between the rows a single read brings the whole band.
    if (span == m_lineBytes) return m_source->ReadAt(start, band.data(), span * rows);
    for (int r = 0; r < rows; ++r)
        if (!m_source->ReadAt(start + int64_t{r} * m_lineBytes, band.data() + span * r, span)) return 0;
    return 1;
}

// Fills level 1 one row of tiles at a time. A mapped source without links goes to
// ConvertMappedFirstLevel; a mapped source with links is converted in place here; anything else is
// read by a background task one band ahead. Each finished band is then offered to the linked
// pyramids, counted and queued for writing.
int CRasterData::BuildFirstLevel(CMeterInfoBase* progress) {
    CWindowConstScale& level = m_levels[0];
    if (level.m_filledElsewhere) return 1;
    vk::RowConverter conv;
    conv.Set(m_type, m_options, m_pixelBytes, m_pseudoMin, m_pseudoMax, m_pixelToByte);
    if (!conv.Supported() || ::GetSize(m_type) <= 0) return 0;
    const int64_t span = int64_t{m_width - 1} * m_pixelBytes + ::GetSize(m_type);
    const int threads = BuildThreads();
    std::vector<unsigned char> band, next;
    // Each thread counts into its own 256 bins, so the row loop needs no locking; the bins are
    // added up after each band.
    std::vector<uint32_t> threadHist(static_cast<size_t>(threads) * 256);
    // The next band is read while this one is converted.
    auto bandRows = [&](int tr) { return std::min(kPyramidTileSide, m_height - tr * kPyramidTileSide); };
    // A mapped source with rows one after another is converted in place.
    const bool inPlace = !m_sourceBuffer && m_source && span == m_lineBytes &&
                         m_source->MappedAt(m_dataOffset, int64_t{m_height} * m_lineBytes) != nullptr;
    // Linked pyramids are served band by band in the loop below, so only a pyramid without links
    // can take the other path, where bands finish in no fixed order.
    if (inPlace && level.m_links.empty()) return ConvertMappedFirstLevel(conv, threads, progress);
    // Declared after next and bandRows, which the task uses by reference. On an early return it is
    // destroyed first, and a future from std::async waits for its task, so the reader never
    // outlives its buffer.
    std::future<int> ahead;
    if (!inPlace) ahead = std::async(std::launch::async, [&] { return ReadSourceRows(0, bandRows(0), next); });
    for (int tr = 0; tr < level.m_tilesDown; ++tr) {
        const int rows = bandRows(tr);
        const unsigned char* bandData;
        if (inPlace) {
            bandData = m_source->MappedAt(m_dataOffset + int64_t{tr} * kPyramidTileSide * m_lineBytes, span * rows);
        } else {
            if (!ahead.get()) return 0;
            // The swap takes the band just read and leaves the old buffer for the next read. It
            // must stand between get(), which ends the previous read, and the start of the next
            // task, which writes into next.
            band.swap(next);
            // The task takes tr by value, because the loop may move on while it is still reading.
            // No task is started after the last band.
            if (tr + 1 < level.m_tilesDown)
                ahead = std::async(std::launch::async, [&, tr] {
                    return ReadSourceRows((tr + 1) * kPyramidTileSide, bandRows(tr + 1), next);
                });
            bandData = band.data();
        }
        std::fill(threadHist.begin(), threadHist.end(), 0u);
        int failed = 0;
        // A band with fewer rows than threads, such as a short last one, is converted by one
        // thread.
        const int useThreads = (threads >= 2 && rows >= threads) ? threads : 1;
#pragma omp parallel num_threads(useThreads) reduction(| : failed)
        {
            std::vector<unsigned char> row(static_cast<size_t>(m_width));
            std::vector<unsigned char> scratch;
            uint32_t* hist = threadHist.data() + static_cast<size_t>(omp_get_thread_num()) * 256;
#pragma omp for schedule(static)
            for (int r = 0; r < rows; ++r) {
                if (!conv.Convert(row.data(), hist, bandData + span * r, m_width, scratch)) {
                    // An OpenMP loop cannot be left by return or break, so a failure is recorded
                    // and the reduction carries it out to the test after the region.
                    failed = 1;
                    continue;
                }
                // Cuts the converted row into its tiles. A level 600 wide gives pieces of 256, 256
                // and 88 bytes, starting at 0, 256 and 512.
                for (int c = 0; c < level.m_tilesAcross; ++c) {
                    const PyramidTile& t = level.Tile(tr, c);
                    std::memcpy(t.data + int64_t{r} * t.width, row.data() + c * kPyramidTileSide,
                                static_cast<size_t>(t.width));
                }
            }
        }
        if (failed) return 0;
        // Only linked pyramids of the same size take part. The others are passed over here and in
        // the loops below, and stay unmarked, so they build their own level 1.
        for (CRasterData* other : level.m_links)
            if (other->m_width == m_width && other->m_height == m_height && !other->FillBandOf(tr, tr * kPyramidTileSide, rows))
                return 0;
        for (int t = 0; t < useThreads; ++t)
            for (int b = 0; b < 256; ++b) m_header->histogram[b] += threadHist[static_cast<size_t>(t) * 256 + b];
        if (KeptInFile()) FlushTileRow(level, tr, 1);
        for (CRasterData* other : level.m_links)
            if (other->m_width == m_width && other->m_height == m_height && other->KeptInFile())
                FlushTileRow(other->m_levels[0], tr, 1);
        Step(progress, level.m_tilesAcross + 1);
    }
    // Set only after every band is in. It makes the linked pyramid's own BuildFirstLevel return at
    // once, so its rows are neither converted nor counted twice.
    for (CRasterData* other : level.m_links)
        if (other->m_width == m_width && other->m_height == m_height) other->m_levels[0].m_filledElsewhere = 1;
    return 1;
}

// Level 1 from a mapped source with rows one after another and no linked pyramid: parallel
// passes over groups of bands, each row converted straight into its tiles; a band of tiles is
// queued for writing back as soon as its last row is in. The meter moves between the groups,
// outside the threads, so that a cancel thrown from it leaves no thread behind.
int CRasterData::ConvertMappedFirstLevel(const vk::RowConverter& conv, int threads,
                                         CMeterInfoBase* progress) {
    constexpr int kBandsPerPass = 8;
    CWindowConstScale& level = m_levels[0];
    const int64_t span = int64_t{m_width - 1} * m_pixelBytes + ::GetSize(m_type);
    const unsigned char* source =
        m_source->MappedAt(m_dataOffset, int64_t{m_height - 1} * m_lineBytes + span);
    if (!source) return 0;
    const bool kept = KeptInFile();
    // At most one thread per row of the image.
    const int useThreads = std::max(1, std::min(threads, m_height));
    std::vector<uint32_t> threadHist(static_cast<size_t>(useThreads) * 256, 0u);
    for (int band0 = 0; band0 < level.m_tilesDown; band0 += kBandsPerPass) {
        const int band1 = std::min(level.m_tilesDown, band0 + kBandsPerPass);
        const int y0 = band0 * kPyramidTileSide, y1 = std::min(m_height, band1 * kPyramidTileSide);
        // Rows go to the threads in runs of 8, so several threads may share a band and any of them
        // may finish it. Each band therefore has a counter of rows still to come.
        std::atomic<int> rowsLeft[kBandsPerPass];
        for (int tr = band0; tr < band1; ++tr)
            rowsLeft[tr - band0] = std::min(kPyramidTileSide, m_height - tr * kPyramidTileSide);
        int failed = 0;
#pragma omp parallel num_threads(useThreads) reduction(| : failed)
        {
            std::vector<unsigned char> scratch;
            uint32_t* hist = threadHist.data() + static_cast<size_t>(omp_get_thread_num()) * 256;
#pragma omp for schedule(dynamic, 8)
            for (int y = y0; y < y1; ++y) {
                // Image row 600 is row 88 of tile row 2.
                const int tr = y / kPyramidTileSide, r = y % kPyramidTileSide;
                const unsigned char* row = source + int64_t{y} * m_lineBytes;
                // Inside the region failed is the thread's own copy: a thread that has failed
                // converts no more tiles but still counts its rows down, while the others go on.
                // The copies are joined when the region ends.
                for (int c = 0; c < level.m_tilesAcross && !failed; ++c) {
                    const PyramidTile& t = level.Tile(tr, c);
                    if (!conv.Convert(t.data + int64_t{r} * t.width, hist,
                                      row + int64_t{c} * kPyramidTileSide * m_pixelBytes, t.width,
                                      scratch))
                        failed = 1;
                }
                // fetch_sub returns the value before the subtraction, so exactly one thread sees
                // 1, the one that brings in the last row, and the band is queued once at most.
                if (rowsLeft[tr - band0].fetch_sub(1) == 1 && kept && !failed) FlushTileRow(level, tr, 1);
            }
        }
        if (failed) return 0;
        Step(progress, (band1 - band0) * (level.m_tilesAcross + 1));
    }
    // The bins run on through all passes and reach the header only here, so a failed or cancelled
    // pass leaves the header's histogram as it was.
    for (int t = 0; t < useThreads; ++t)
        for (int b = 0; b < 256; ++b) m_header->histogram[b] += threadHist[static_cast<size_t>(t) * 256 + b];
    return 1;
}

// Has other's level 1 filled during this pyramid's pass over its source. Nothing happens unless
// both keep level 1 in the pyramid and have a header, and other is writable and not yet filled.
// Sizes are not compared here but in BuildFirstLevel. Only the pointer is stored, so other must
// still exist when that runs.
void CRasterData::SetLink(CRasterData* other) {
    if (!other || other == this) return;
    const int k = m_firstLevelApart ? 2 : 1;
    if (k == 2 || other->m_firstLevelApart || LevelCount() < 1 || other->LevelCount() < 1) return;
    if (!m_header || !other->m_header) return;
    if (other->m_levels[0].m_filledElsewhere || other->m_readOnly) return;
    m_levels[0].m_links.push_back(other);
}

// One band of level 1 of this pyramid, converted by its own rules (a linked pyramid's share of
// its owner's pass).
int CRasterData::FillBandOf(int tileRow, int firstRow, int rows) {
    CWindowConstScale& level = m_levels[0];
    vk::RowConverter conv;
    conv.Set(m_type, m_options, m_pixelBytes, m_pseudoMin, m_pseudoMax, m_pixelToByte);
    if (!conv.Supported() || ::GetSize(m_type) <= 0) return 0;
    const int64_t span = int64_t{m_width - 1} * m_pixelBytes + ::GetSize(m_type);
    std::vector<unsigned char> band, row(static_cast<size_t>(m_width)), scratch;
    if (!ReadSourceRows(firstRow, rows, band)) return 0;
    for (int r = 0; r < rows; ++r) {
        // Counts straight into this pyramid's header: BuildFirstLevel calls this between its
        // parallel regions, so no other thread of that pass is counting here.
        if (!conv.Convert(row.data(), m_header->histogram, band.data() + span * r, m_width, scratch)) return 0;
        for (int c = 0; c < level.m_tilesAcross; ++c) {
            const PyramidTile& t = level.Tile(tileRow, c);
            std::memcpy(t.data + int64_t{r} * t.width, row.data() + c * kPyramidTileSide, static_cast<size_t>(t.width));
        }
    }
    return 1;
}

// Used when level 1 is stored apart. Source rows are converted at full width and averaged in pairs
// straight into level 2. The histogram counts the converted pixels before averaging, so it
// describes the full-size image as it does after BuildFirstLevel.
int CRasterData::BuildSecondLevelFromSource(CMeterInfoBase* progress) {
    if (LevelCount() < 2) return 1;
    CWindowConstScale& level = m_levels[1];
    if (level.m_filledElsewhere) return 1;
    vk::RowConverter conv;
    conv.Set(m_type, m_options, m_pixelBytes, m_pseudoMin, m_pseudoMax, m_pixelToByte);
    if (!conv.Supported() || ::GetSize(m_type) <= 0) return 0;
    const int64_t span = int64_t{m_width - 1} * m_pixelBytes + ::GetSize(m_type);
    std::vector<unsigned char> band, top(static_cast<size_t>(m_width)), bottom(static_cast<size_t>(m_width)), scratch;
    // 512 source rows make one row of tiles in level 2. The even band height keeps both rows of a
    // pair in the same band, so only the last row of an image of odd height can be left single.
    for (int first = 0; first < m_height; first += 2 * kPyramidTileSide) {
        const int rows = std::min(2 * kPyramidTileSide, m_height - first);
        if (!ReadSourceRows(first, rows, band)) return 0;
        for (int r = 0; r < rows; r += 2) {
            if (!conv.Convert(top.data(), m_header->histogram, band.data() + span * r, m_width, scratch)) return 0;
            const bool pair = r + 1 < rows;
            if (pair && !conv.Convert(bottom.data(), m_header->histogram, band.data() + span * (r + 1), m_width, scratch))
                return 0;
            // With a height of 1001 the second band starts at 512 and has 489 rows; its last one,
            // r = 488, has no partner and becomes row 500 from the top row alone.
            const int y = (first + r) / 2;
            for (int x = 0; x < level.m_width; ++x) {
                const int x0 = 2 * x;
                const bool right = x0 + 1 < m_width;
                int v;
                if (pair && right)
                    v = (top[x0] + top[x0 + 1] + bottom[x0] + bottom[x0 + 1]) >> 2;
                else if (pair)
                    v = (top[x0] + bottom[x0]) >> 1;
                else if (right)
                    v = (top[x0] + top[x0 + 1]) >> 1;
                else
                    v = top[x0];
                *level.PixelAddress(x, y) = static_cast<unsigned char>(v);
            }
        }
        if (KeptInFile()) FlushTileRow(level, first / (2 * kPyramidTileSide), 1);
        Step(progress, level.m_tilesAcross + 1);
    }
    return 1;
}

// One quarter of a destination tile from one lower tile (interior tiles have even sides, so
// the odd-edge rules apply only at the image's right and bottom edges).
static void ReduceTile(const PyramidTile& s, unsigned char* dst, int dstRow) {
    // Sides are halved rounding up, so a lower tile of 5 x 3 fills 3 x 2 bytes. dstRow is the row
    // length of the destination tile, which can be wider than this quarter.
    const int w = (s.width + 1) / 2, h = (s.height + 1) / 2;
    for (int y = 0; y < h; ++y) {
        const unsigned char* a = s.data + int64_t{2 * y} * s.width;
        const bool down = 2 * y + 1 < s.height;
        // On a last row without a partner b stays on a, so it does not point past the tile; its
        // values are not used then.
        const unsigned char* b = down ? a + s.width : a;
        unsigned char* out = dst + int64_t{y} * dstRow;
        const int pairs = s.width / 2;
        if (down)
            for (int x = 0; x < pairs; ++x) out[x] = static_cast<unsigned char>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) >> 2);
        else
            for (int x = 0; x < pairs; ++x) out[x] = static_cast<unsigned char>((a[2 * x] + a[2 * x + 1]) >> 1);
        // The last column of an odd width has no right neighbour. For width 5 the two pairs cover
        // columns 0 to 3, and column 4 is averaged only downwards, or copied when there is no row
        // below either.
        if (pairs < w) {
            const int x0 = 2 * pairs;
            out[pairs] = down ? static_cast<unsigned char>((a[x0] + b[x0]) >> 1) : a[x0];
        }
    }
}

// Tile (tr, c) of a level from the up to four lower tiles it covers.
static void ReduceLevelTile(const CWindowConstScale& level, const CWindowConstScale& lower, int tr, int c) {
    const PyramidTile& t = level.Tile(tr, c);
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc) {
            // Tile (1, 0) is made from lower tiles (2, 0), (2, 1), (3, 0) and (3, 1). At the right
            // and bottom edges some of them do not exist and are skipped.
            const int sr = 2 * tr + dr, sc = 2 * c + dc;
            if (sr >= lower.m_tilesDown || sc >= lower.m_tilesAcross) continue;
            // 128 is half a tile side: each lower tile shrinks to one quarter of the destination,
            // placed by dr and dc.
            ReduceTile(lower.Tile(sr, sc), t.data + int64_t{dr * 128} * t.width + dc * 128, t.width);
        }
}

// Levels first .. last from the ones below, in groups of three levels: each task of a group
// takes one tile of the group's top level and reduces the lower tiles under it level by level,
// so that each block is read again while it is still in the cache. A group with little work
// or a single task runs on the calling thread (waking the team costs more than it does).
int CRasterData::BuildLevelsFromLower(int first, int last, CMeterInfoBase* progress) {
    constexpr int kGroupLevels = 3;
    constexpr int64_t kParallelPixels = int64_t{1} << 20;
    // Level k is m_levels[k - 1] and the one below it m_levels[k - 2], so first must be at least
    // 2. Levels 2 to 8 run as 2 to 4, 5 to 7, then 8. The groups must follow this order, since
    // each starts from the top level of the one before.
    for (int bottom = first; bottom <= last; bottom += kGroupLevels) {
        const int top = std::min(last, bottom + kGroupLevels - 1);
        const CWindowConstScale& upper = m_levels[top - 1];
        const int tasks = upper.m_tilesAcross * upper.m_tilesDown;
        // The work is judged by the size of the group's largest level, its bottom one.
        const bool parallel = tasks > 1 && int64_t{m_levels[bottom - 1].m_width} * m_levels[bottom - 1].m_height >= kParallelPixels;
#pragma omp parallel for schedule(dynamic) if (parallel)
        for (int i = 0; i < tasks; ++i) {
            const int tr = i / upper.m_tilesAcross, c = i % upper.m_tilesAcross;
            // The levels must go upwards, as each reads what the pass before it wrote. Every lower
            // tile lies under just one tile of the top level, so tasks never write the same tile
            // or wait for one another.
            for (int k = bottom; k <= top; ++k) {
                const CWindowConstScale& level = m_levels[k - 1];
                // A level filled elsewhere is not written, but the level above still reads it as
                // its source.
                if (level.m_filledElsewhere) continue;
                // With top 4 and k 2 the span is 4: the task for tile (1, 0) covers tile rows 4 to
                // 7 and columns 0 to 3 of level 2, cut off at the level's edges on the next line.
                const int span = 1 << (top - k);  // tiles of level k under the task's tile, each way
                const int r1 = std::min(level.m_tilesDown, (tr + 1) * span), c1 = std::min(level.m_tilesAcross, (c + 1) * span);
                for (int r = tr * span; r < r1; ++r)
                    for (int cc = c * span; cc < c1; ++cc) ReduceLevelTile(level, m_levels[k - 2], r, cc);
            }
        }
        int tiles = 0;
        for (int k = bottom; k <= top; ++k) {
            const CWindowConstScale& level = m_levels[k - 1];
            // Levels filled elsewhere are counted too, because PrepareData includes their tiles in
            // the meter's range.
            tiles += level.m_tilesAcross * level.m_tilesDown;
            if (!KeptInFile() || level.m_filledElsewhere) continue;
            const int priority = int64_t{m_width} * m_height < 15000001 ? -1 : 0;
            for (int tr = 0; tr < level.m_tilesDown; ++tr) FlushTileRow(level, tr, priority);
        }
        Step(progress, tiles);
    }
    return 1;
}

// Runs the build stages in order, since each needs the level below complete. The header's flags,
// size and limits and the two state flags are set only at the end, so a stage that fails or a
// cancel thrown from the meter leaves the pyramid still marked as needing to be built.
int CRasterData::PrepareData(CMeterInfoBase* progress) {
    if (!m_header) return 0;
    if (progress) progress->SetPos(0);
    if (!m_needsBuilding) {
        m_complete = 1;
        return 1;
    }
    const int levels = LevelCount();
    auto tiles = [&](int k) {
        const CWindowConstScale& l = m_levels[k - 1];
        return l.m_tilesAcross * l.m_tilesDown;
    };
    if (!m_firstLevelApart) {
        if (progress) {
            // Matches the steps of the first stage, which are the tiles across plus one for each
            // band: 3 x 2 tiles make 6 + 2 = 8 steps, or 2 bands of 3 + 1.
            progress->SetRange(0, tiles(1) + m_levels[0].m_tilesDown);
            progress->SetText(ViewerString(1845).c_str());
        }
        if (!BuildFirstLevel(progress)) return 0;
    }
    // The first level to be made from the one below: 2 normally, 3 when level 2 came straight from
    // the source. If that is above the last level, the final stage is skipped.
    int from = 2;
    if (m_firstLevelApart && levels >= 2) {
        if (progress) {
            progress->SetRange(0, tiles(2) + m_levels[1].m_tilesDown);
            progress->SetText(ViewerString(1845).c_str());
        }
        if (!BuildSecondLevelFromSource(progress)) return 0;
        from = 3;
    }
    if (from <= levels) {
        if (progress) {
            int total = 0;
            for (int j = from; j <= levels; ++j) total += tiles(j);
            progress->SetRange(0, total);
            progress->SetText(ViewerString(1847).c_str());
        }
        if (!BuildLevelsFromLower(from, levels, progress)) return 0;
    }
    // Bit 5 records whether level 1 is stored apart: 32 if so, otherwise 0.
    m_header->flags = static_cast<uint32_t>(m_firstLevelApart) << 5;
    m_header->width = m_width;
    m_header->height = m_height;
    m_header->pseudoMin = m_pseudoMin;
    m_header->pseudoMax = m_pseudoMax;
    m_needsBuilding = 0;
    m_complete = 1;
    if (progress) {
        progress->SetPos(0);
        progress->SetText("");
    }
    return 1;
}

// Recomputes every level above the first from the present contents of level 1, without reading the
// source or changing the histogram. Refused for a read-only pyramid, and when level 1 is stored
// apart but its data is not there.
int CRasterData::UpdateLayers(CMeterInfoBase* progress) {
    if (!m_header || m_readOnly) return 0;
    if (m_firstLevelApart && !m_apartData) return 0;
    for (int k = 2; k <= LevelCount(); ++k) {
        // A level 1 stored apart is read pixel by pixel through Mean2x2 rather than by the tile
        // reduction used for the other levels.
        if (m_firstLevelApart && k == 2) {
            CWindowConstScale& level = m_levels[1];
            const CWindowConstScale& lower = m_levels[0];
            for (int y = 0; y < level.m_height; ++y)
                for (int x = 0; x < level.m_width; ++x) *level.PixelAddress(x, y) = Mean2x2(lower, x, y);
            continue;
        }
        // BuildLevelsFromLower skips levels marked as filled elsewhere, which would leave their
        // old contents in place. The mark is lifted for this one level and then put back, which is
        // why the levels are built singly here and not in groups.
        const int keep = m_levels[k - 1].m_filledElsewhere;
        m_levels[k - 1].m_filledElsewhere = 0;
        BuildLevelsFromLower(k, k, progress);
        m_levels[k - 1].m_filledElsewhere = keep;
    }
    m_firstLevelReady = 1;
    return 1;
}
