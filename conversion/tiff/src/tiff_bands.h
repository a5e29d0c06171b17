#pragma once
// Bands of rows of one raster taken from the strips or tiles of a TIFF directory. The strips
// or tiles a band needs are decoded at once by several handles of the same file, each into a
// buffer of its own, and the rows of the window copied into the band (helper threads of the
// reader's own, asleep between bands); a strip larger than the budget is read row by row. Every read stays inside the file: libtiff checks the offsets and
// a strip or tile shorter than its rows fails the band.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

// Bytes of band and decoding buffers of one conversion (64 MiB unless set); 0 restores it.
int64_t TiffImportBudget();
void SetTiffImportBudget(int64_t bytes);

// Whether the file of tif can hold one decoded strip, strip row or tile of `bytes`: no more than
// its size stored, or, compressed, 4096 times it (deflate, LZW and PackBits give a few thousand
// bytes for one at most). A header that claims more is refused before any buffer is taken.
bool FileCanHold(TIFF* tif, int64_t bytes);

namespace tiffimport_detail {
// Set: every raster of the import goes through memory, as before the bands (the form the
// banded import must equal byte for byte); for the tests.
void SetInMemory(bool inMemory);
bool InMemory();
}  // namespace tiffimport_detail

// Where the raster lies in the directory.
struct TiffBandLayout {
    bool tiled = false;
    int64_t W = 0, H = 0;             // image size
    int64_t tw = 0, th = 0, rps = 0;  // tile size, or rows per strip
    int64_t pixelBytes = 0;           // bytes of one stored pixel of this plane
    int64_t firstItem = 0;            // number of the plane's first strip or tile
    int64_t x = 0, y = 0, width = 0, height = 0;  // the window
    int sampleType = 0;               // pixel type of one sample, for zeroNaN
    bool zeroNaN = false;             // NaN floats become 0
    // One sample of each stored pixel: its bytes (0: the whole pixel) and their offset.
    int64_t sampleBytes = 0, sampleOffset = 0;
    int plane = 0;  // the plane of separate planes, for row-by-row reads
};

class TiffBandReader {
public:
    // tif: the open file at directory `directory`; budget: bytes of band and decoding
    // buffers together, which the reader keeps to unless one strip row or tile needs more.
    TiffBandReader(TIFF* tif, int directory, const TiffBandLayout& layout, int64_t budget,
                   int threads);
    ~TiffBandReader();
    TiffBandReader(const TiffBandReader&) = delete;
    TiffBandReader& operator=(const TiffBandReader&) = delete;

    // False when the directory does not hold the layout (strip or tile sizes).
    bool bUsable() const { return m_usable; }
    // Bytes of the largest band (no more rows than the window's).
    int64_t BandBytes(int64_t stride) const {
        return (m_bandRows < m_l.height ? m_bandRows : m_l.height) * stride;
    }
    // End of the band that starts at window row y.
    int64_t BandEnd(int64_t y) const;
    // Window rows y0 .. y1 - 1 into dst, rows stride bytes apart.
    bool bRead(int64_t y0, int64_t y1, uint8_t* dst, int64_t stride);

private:
    struct Handle;
    struct Team;
    bool bDecode(Handle& h, int64_t item, int64_t rows);
    bool bCopyItem(Handle& h, int64_t r, int64_t c, int64_t Y0, int64_t Y1, uint8_t* dst,
                   int64_t stride);
    bool bReadRows(int64_t y0, int64_t y1, uint8_t* dst, int64_t stride);
    // n pixels from stored pixels at src to out: whole, or the one sample.
    void Take(uint8_t* out, const uint8_t* src, int64_t n) const;

    TiffBandLayout m_l;
    [[maybe_unused]] TIFF* m_main;
    std::vector<std::unique_ptr<Handle>> m_handles;
    std::unique_ptr<Team> m_team;  // with more than one handle: helpers for all but the first
    int64_t m_itemRows = 0;   // rows of a strip or tile
    int64_t m_itemBytes = 0;  // bytes a decoded strip or tile takes
    int64_t m_bandRows = 0;   // rows of a band
    bool m_aligned = false;   // bands start at strip or tile boundaries
    bool m_rowByRow = false;  // strips larger than the budget, read as scanlines
    bool m_usable = false;
    bool m_uncompressed = false;
    int64_t m_nextScanline = -1;  // the row the scanline reads give next
};
