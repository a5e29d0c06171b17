// GeoTIFF to internal raster: the file form (command 13) and the in-memory form.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "GeoTiffPlugClass.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "PackBits.h"
#include "PixelTypeTraits.h"
#include "PlugStrings.h"
#include "RDPFormat.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "plat/file_checks.h"
#include "plat/mfc/exceptions.h"

namespace gtiff {

namespace {

// Where the converted rasters go: output 0 is the grey or palette raster, outputs 0, 1, 2
// the red, green and blue rasters of an RGB image.
class Sink {
public:
    virtual ~Sink() = default;
    // Rows of a new output; null when it cannot be made.
    virtual void** Create(int index, int width, int height, int type) = 0;
    virtual void SetTag(int index, int id, int size, const void* data) = 0;
    // Every output removed.
    virtual void Drop() = 0;
    // Outputs completed; false when that failed.
    virtual bool Finish() = 0;
};

// A trailing ".rdp" in any letter case is taken off before the suffix goes on, so "scene.RDP" with
// "_R" gives "scene_R.rdp", and "scene" gives the same name.
std::string ColourPath(const std::string& out, const char* suffix) {
    std::string base = out;
    if (base.size() >= 4) {
        std::string tail = base.substr(base.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
        if (tail == ".rdp") base.resize(base.size() - 4);
    }
    return base + suffix + ".rdp";
}

// Writes each output to its own raster file. Tags wait in memory until Finish, because they are
// set by file path once the layers are closed.
class FileSink final : public Sink {
public:
    FileSink(std::string path, CMeterInfoBase* progress)
        : m_path(std::move(path)), m_progress(progress) {}
    // Destroys layers still open when the sink goes out of scope with neither Finish nor Drop
    // having dealt with them. The files themselves are removed only by Drop.
    ~FileSink() override {
        for (auto& o : m_outputs)
            if (o.layer && !o.layer->m_bClosed) o.layer->DestroyLayer();
    }
    // The file name is settled here from m_rgb, so SetRgb has to be called first. The path is
    // stored before the layer is made, which lets Drop find it even when CreateLayer fails.
    void** Create(int index, int width, int height, int type) override {
        if (index < 0 || index > 2) return nullptr;
        if (m_outputs.size() <= size_t(index)) m_outputs.resize(size_t(index) + 1);
        Output& o = m_outputs[size_t(index)];
        o.path = m_rgb ? ColourPath(m_path, index == 0 ? "_R" : index == 1 ? "_G" : "_B") : m_path;
        o.layer = std::make_unique<CRDPLayer>(m_progress);
        return o.layer->CreateLayer(o.path.c_str(), width, height, type, 7);
    }
    // Takes a copy of the bytes: Run passes locals such as its datum block, which are gone by the
    // time Finish writes the tags. A tag for an output that was not created is ignored.
    void SetTag(int index, int id, int size, const void* data) override {
        if (size_t(index) < m_outputs.size())
            m_outputs[size_t(index)].tags.push_back(
                {id, std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                          static_cast<const uint8_t*>(data) + size)});
    }
    // Each open layer is destroyed before its file is removed. The error code overload keeps a
    // file that is already missing from throwing, and with the list cleared a second call does
    // nothing.
    void Drop() override {
        for (auto& o : m_outputs) {
            if (o.layer && !o.layer->m_bClosed) o.layer->DestroyLayer();
            std::error_code ec;
            if (!o.path.empty()) std::filesystem::remove(o.path, ec);
        }
        m_outputs.clear();
    }
    // The first tag that cannot be written ends the work with false, and Run then drops every
    // output, including those already complete.
    bool Finish() override {
        // Closing computes statistics and previews; the georeference follows.
        for (auto& o : m_outputs) o.layer->CloseLayer();
        for (auto& o : m_outputs)
            for (auto& [id, bytes] : o.tags)
                if (!::SetTag(o.path.c_str(), id, static_cast<int>(bytes.size()), bytes.data()))
                    return false;
        return true;
    }
    void SetRgb(bool rgb) { m_rgb = rgb; }

private:
    struct Output {
        std::string path;
        std::unique_ptr<CRDPLayer> layer;
        std::vector<std::pair<int, std::vector<uint8_t>>> tags;
    };
    std::string m_path;
    CMeterInfoBase* m_progress;
    bool m_rgb = false;
    std::vector<Output> m_outputs;
};

// Appends the rasters to the caller's vector, which holds owning raw pointers. They are freed
// through s_clearVectorCmmRDP, either by Drop or by whoever receives the vector.
class MemorySink final : public Sink {
public:
    explicit MemorySink(std::vector<CMemoryMapRDP*>& images) : m_images(images) {}
    // Outputs have to be made in the order 0, 1, 2 on a vector that starts empty, since the index
    // must equal the present size. The unique_ptr frees the image on the early returns.
    void** Create(int index, int width, int height, int type) override {
        if (index != static_cast<int>(m_images.size())) return nullptr;
        auto image = std::make_unique<CMemoryMapRDP>();
        if (!image->bSetType(type)) return nullptr;
        try {
            image->CreateData(width, height, GetSize(type), 5, 0, nullptr);
        } catch (CException* e) {
            // An MFC exception is thrown by pointer and deleted by its handler. It ends here as a
            // null result, which Run reports as a raster that cannot be created.
            e->Delete();
            return nullptr;
        }
        m_images.push_back(image.release());
        return m_images.back()->ppGetData();
    }
    void SetTag(int index, int id, int size, const void* data) override {
        if (size_t(index) < m_images.size()) m_images[size_t(index)]->SetTag(0, id, size, data);
    }
    void Drop() override { CGeoTiffClass::s_clearVectorCmmRDP(m_images); }
    bool Finish() override { return true; }

private:
    std::vector<CMemoryMapRDP*>& m_images;
};

}  // namespace

// The conversion shared by both forms.
struct Importer {
    CGeoTiffClass& g;
    Sink& sink;
    CMeterInfoBase* progress;

    // Outputs are removed before the message box opens, so no partial raster exists while the user
    // reads it. The result is always 0, which lets Run write "return Fail(...)".
    int Fail(int message, const std::string& suffix = "") {
        sink.Drop();
        if (message) ShowMessage(message, suffix);
        return 0;
    }

    // Whether the strips or tiles hold every row the header gives (for uncompressed strips
    // from their byte counts, which say how many rows are read).
    bool LayoutHoldsTheImage(bool strips, bool tiles, uint64_t rowBytes) const {
        // rowBytes must not be zero, as it is a divisor below; Run refuses a zero width before it
        // calls this.
        const Layout& L = g.m_layout;
        if (strips) {
            const size_t n = std::min(L.stripOffsets.size(), L.stripByteCounts.size());
            uint64_t rows = 0;
            const uint64_t perStrip = L.rowsPerStrip ? L.rowsPerStrip : L.height;
            // With 100-byte rows, a height of 50 and three uncompressed strips of 2000 bytes, each
            // strip adds 20 rows, and the total of 60 is enough. Counting stops once the height is
            // reached, so surplus strips do not matter.
            for (size_t i = 0; i < n && rows < L.height; ++i)
                rows += L.compression == 1 ? L.stripByteCounts[i] / rowBytes : perStrip;
            return rows >= L.height;
        }
        // The product is formed in 64 bits, so large tile counts from the header cannot wrap round
        // to a small number and pass.
        if (tiles)
            return L.tileWidth > 0 && L.tileLength > 0 &&
                   L.tileOffsets.size() >= uint64_t(L.tilesAcross) * L.tilesDown;
        // A file with neither strips nor tiles ends here, so the reading branches in Run always
        // have one of the two.
        return false;
    }

    void Step() {
        if (progress) progress->StepIt();
    }

    // Walks the strips; for each output row y, target(y) gives where its R bytes go and
    // done(y) is told once they are there. False when a strip lies outside the file or
    // decodes short.
    template <class Target, class Done>
    bool ReadStrips(uint64_t R, Target target, Done done) {
        // The target may hand out the same buffer for every row, as the RGB case does, so done(y)
        // has to use the bytes before the next row is read. Strips that run out early are no error
        // here; LayoutHoldsTheImage has already counted the rows the same way.
        const Layout& L = g.m_layout;
        const size_t strips = std::min(L.stripOffsets.size(), L.stripByteCounts.size());
        const uint32_t H = L.height;
        const uint64_t perStrip = L.rowsPerStrip ? L.rowsPerStrip : H;
        uint32_t y = 0;
        std::vector<uint8_t> packed;
        for (size_t i = 0; i < strips && y < H; ++i) {
            const int64_t offset = L.stripOffsets[i];
            const uint64_t count = L.stripByteCounts[i];
            if (L.compression == 1) {
                // The byte count decides the rows: 2048 bytes with R = 600 give 3 rows, and the
                // last 248 bytes are skipped. The cap at H - y keeps a padded last strip from
                // running past the final row.
                const uint64_t rows = std::min<uint64_t>(count / R, H - y);
                for (uint64_t j = 0; j < rows; ++j, ++y) {
                    if (!g.m_source->bReadAt(offset + static_cast<int64_t>(j * R), target(y), R))
                        return false;
                    done(y);
                }
            } else {
                // The last strip may be short: with a height of 50 and 20 rows per strip, the
                // strips give 20, 20 and 10 rows.
                const uint64_t rows = std::min<uint64_t>(perStrip, H - y);
                // A count larger than the whole file is refused before the buffer is resized, so a
                // damaged header cannot ask for a huge allocation.
                if (count > static_cast<uint64_t>(g.m_source->i64Size())) return false;
                packed.resize(count);
                if (!g.m_source->bReadAt(offset, packed.data(), packed.size())) return false;
                // One stream serves the whole strip, because a run may cross a row end and its
                // rest belongs to the next row. A new strip starts with fresh state.
                PackBitsStream stream(packed.data(), packed.size());
                for (uint64_t j = 0; j < rows; ++j, ++y) {
                    if (!stream.Read(target(y), R)) return false;
                    done(y);
                }
            }
            Step();
        }
        return true;
    }

    // Copies each tile row straight to its place in the raster, leaving the byte order as it is in
    // the file.
    bool ReadTiles(int bytes, void** rows) {
        const Layout& L = g.m_layout;
        const uint64_t tw = L.tileWidth, tl = L.tileLength;
        if (tw == 0 || tl == 0) return true;
        for (uint32_t t = 0; t < L.tilesDown; ++t) {
            for (uint32_t s = 0; s < L.tilesAcross; ++s) {
                const uint64_t index = s + uint64_t(t) * L.tilesAcross;
                if (index >= L.tileOffsets.size()) return false;
                const int64_t offset = L.tileOffsets[index];
                const uint64_t x0 = uint64_t(s) * tw;
                // Tiles at the right edge are stored at full width but only partly used. For a
                // width of 300 and tiles of 128, the third tile starts at x0 = 256 and gives n =
                // 44 pixels, while the step between its rows in the file stays 128 pixels.
                const uint64_t n = std::min<uint64_t>(tw, L.width - x0);
                for (uint64_t k = 0; k < tl; ++k) {
                    const uint64_t y = uint64_t(t) * tl + k;
                    // The bottom tiles may reach below the image; their surplus rows have no
                    // raster row to go to.
                    if (y >= L.height) break;
                    auto* row = static_cast<uint8_t*>(rows[y]) + x0 * bytes;
                    if (!g.m_source->bReadAt(offset + static_cast<int64_t>(k * tw * bytes), row,
                                             n * bytes))
                        return false;
                }
            }
            Step();
        }
        return true;
    }

    // Returns 1 on success and 0 on a failure that has been shown to the user. All checks of the
    // header come before the first output is created, so a refused file leaves nothing behind.
    int Run(const char* tiffPath) {
        if (!g.OpenGeoTiff(tiffPath)) {
            ShowMessage(g.OpenError() ? g.OpenError() : kStrCannotOpenTiff);
            return 0;
        }
        if (!g.FillRDPParameters()) {
            ShowMessage(kStrCannotReadTags);
            return 0;
        }
        if (progress) progress->SetText(PlugString(kStrImportProgress).c_str());
        const int type = g.m_pixelType;
        const Layout& L = g.m_layout;
        // Type 0 means that the sample size and format have no raster type. A missing SampleFormat
        // is reported as 1, the TIFF default of unsigned integers.
        if (type == 0) {
            const int bits = L.bitsPerSample.empty() ? 0 : L.bitsPerSample[0];
            const int format = L.sampleFormat.empty() ? 1 : L.sampleFormat[0];
            return Fail(kStrBitDepth, " (BitsPerSample " + std::to_string(bits) +
                                          ", SampleFormat " + std::to_string(format) + ")");
        }

        // Each refusal names the TIFF value it is about.
        auto value = [](const char* name, unsigned v) {
            return std::string(" (") + name + " " + std::to_string(v) + ")";
        };
        // 1 is uncompressed data and 32773 is PackBits, the two cases ReadStrips can handle.
        if (L.compression != 1 && L.compression != 32773)
            return Fail(kStrCompression, value("Compression", L.compression));
        // Separate colour planes are refused because the RGB branch expects interleaved samples.
        // With a single sample per pixel the setting makes no difference.
        if (L.planar == 2 && L.samplesPerPixel > 1)
            return Fail(kStrPlanar, value("PlanarConfiguration", L.planar));
        const std::string photometric = value("PhotometricInterpretation", L.photometric);
        if (L.photometric != 1 && L.photometric != 2 && L.photometric != 3)
            return Fail(kStrPhotometric, photometric);
        const bool rgb = L.photometric == 2;
        if (L.samplesPerPixel != (rgb ? 3 : 1))
            return Fail(kStrSamplesPerPixel, value("SamplesPerPixel", L.samplesPerPixel));
        // RowsPerStrip may be left out: one strip then holds every row.
        const bool strips = g.Present(273) && g.Present(279);
        // Strips win when a file carries both sets of tags.
        const bool tiles = !strips && g.Present(322) && g.Present(323) && g.Present(324);
        // Only uncompressed grey tiles are read.
        if (tiles && L.compression != 1)
            return Fail(kStrCompression, " (tiles, " + value("Compression", L.compression).substr(2));
        // The substr(2) cuts the leading " (" so that the texts join into " (tiles,
        // PhotometricInterpretation 3)".
        if (tiles && L.photometric != 1)
            return Fail(kStrPhotometric, " (tiles, " + photometric.substr(2));
        // The sinks take int sizes, so larger values stop here, before the conversions to W and H.
        // Zero stops here too, ahead of the division in LayoutHoldsTheImage.
        if (L.width == 0 || L.height == 0 || L.width > INT32_MAX || L.height > INT32_MAX)
            return Fail(kStrCannotCreateRdp);

        const int bytes = GetSize(type);
        // A header whose size the strips or tiles do not hold makes no raster of that size.
        if (!LayoutHoldsTheImage(strips, tiles, uint64_t(bytes) * L.samplesPerPixel * L.width))
            return Fail(kStrSizeMismatch, " (" + std::to_string(L.width) + " x " +
                                              std::to_string(L.height) + ")");
        const int W = static_cast<int>(L.width), H = static_cast<int>(L.height);
        // Has to come before the first Create, where the file names are chosen. Images in memory
        // have no names, so only the file form needs it.
        if (auto* file = dynamic_cast<FileSink*>(&sink)) file->SetRgb(rgb);
        const int outputs = rgb ? 3 : 1;
        void** rows[3] = {};
        // If a later colour cannot be created, Fail also removes the colours made before it.
        for (int i = 0; i < outputs; ++i)
            if (!(rows[i] = sink.Create(i, W, H, type))) return Fail(kStrCannotCreateRdp);

        try {
            bool ok = true;
            const int swap = g.m_bigEndian;
            if (strips && rgb) {
                const uint64_t R = 3ull * bytes * L.width;
                std::vector<uint8_t> row(R);
                // ReadStrips steps once per strip and the callback below once per row, hence the
                // sum of both as the range.
                if (progress)
                    progress->SetRange(0, static_cast<int>(std::min<size_t>(
                                              L.stripOffsets.size() + L.height, INT32_MAX)));
                ok = ReadStrips(
                    R, [&](uint32_t) { return row.data(); },
                    [&](uint32_t y) {
                        // The interleaved row is swapped once as a whole; after that the split
                        // only moves complete samples.
                        CGeoTiffClass::SwapData(row.data(), bytes, 3 * W, swap);
                        // Sample c of pixel x lies at (3 * x + c) * bytes: with 2-byte samples,
                        // the blue value of pixel 1 is at byte 10 and goes to byte 2 of the blue
                        // row.
                        for (int c = 0; c < 3; ++c) {
                            auto* out = static_cast<uint8_t*>(rows[c][y]);
                            for (int x = 0; x < W; ++x)
                                std::memcpy(out + size_t(x) * bytes,
                                            row.data() + (3 * size_t(x) + c) * bytes, bytes);
                        }
                        Step();
                    });
            } else if (strips) {
                const uint64_t R = uint64_t(bytes) * L.width;
                if (progress)
                    progress->SetRange(
                        0, static_cast<int>(std::min<size_t>(L.stripOffsets.size(), INT32_MAX)));
                // Rows are read directly into the raster and swapped in place, so no extra row
                // buffer is needed.
                ok = ReadStrips(
                    R, [&](uint32_t y) { return static_cast<uint8_t*>(rows[0][y]); },
                    [&](uint32_t y) {
                        CGeoTiffClass::SwapData(static_cast<uint8_t*>(rows[0][y]), bytes, W, swap);
                    });
            } else if (tiles) {
                if (progress) progress->SetRange(0, static_cast<int>(L.tilesDown));
                // A raster row is complete only when all tiles across it have been read, so
                // swapping waits until every tile is in.
                ok = ReadTiles(bytes, rows[0]);
                if (ok)
                    for (int y = 0; y < H; ++y)
                        CGeoTiffClass::SwapData(static_cast<uint8_t*>(rows[0][y]), bytes, W, swap);
            }
            if (!ok) return Fail(kStrCannotReadRows);

            if (g.FillGeographicalTags()) {
                // A copy is adjusted, which leaves the reader's own datum unchanged.
                DatumParamTag datum = g.m_datum;
                // An axis above 1000000 is taken to be in metres and brought to kilometres:
                // 6378137 becomes about 6378.
                if (datum.axisKm > 1000000) datum.axisKm /= 1000;
                // Every colour raster gets the full georeference, since each one is used as a
                // raster of its own.
                for (int i = 0; i < outputs; ++i) {
                    sink.SetTag(i, 302, sizeof g.m_frame, &g.m_frame);
                    sink.SetTag(i, 1000, sizeof g.m_projection, &g.m_projection);
                    sink.SetTag(i, 1001, sizeof datum, &datum);
                    sink.SetTag(i, 303, sizeof g.m_window, &g.m_window);
                    if (L.photometric == 3 && L.hasPalette)
                        sink.SetTag(i, 201, sizeof L.palette, &L.palette);
                    sink.SetTag(i, 308, sizeof g.m_transform, &g.m_transform);
                    sink.SetTag(i, 310, sizeof g.m_rpc, &g.m_rpc);
                    if (!g.m_framePoints.empty())
                        sink.SetTag(i, 336, static_cast<int>(g.m_framePoints.size()),
                                    g.m_framePoints.data());
                }
            } else {
                if (L.photometric == 3 && L.hasPalette)
                    sink.SetTag(0, 201, sizeof L.palette, &L.palette);
                // The RPC model stands without the rest of the georeference.
                const bool rpc = L.rpc.size() == 92;
                if (rpc) {
                    RpcTag tag;
                    std::memcpy(tag.c, L.rpc.data(), sizeof tag.c);
                    tag.valid = 1;
                    for (int i = 0; i < outputs; ++i) sink.SetTag(i, 310, sizeof tag, &tag);
                }
                // The import goes on after this message and can still succeed. It stays silent
                // only when the RPC model was found and the file has none of these three
                // georeference tags.
                if (!rpc || g.Present(33922) || g.Present(34264) || g.Present(34735))
                    ShowMessage(kStrUnsupportedGeo);
            }
            if (!sink.Finish()) return Fail(kStrCannotCreateRdp);
        } catch (const std::bad_alloc&) {
            // Reached when a buffer such as the RGB row or a packed strip cannot be allocated.
            return Fail(kStrCannotCreateRdp);
        } catch (CException*) {
            // Cancelled (or a layer refused): nothing half-written stays behind.
            sink.Drop();
            // The exception is passed on undeleted, so the caller that catches it has to delete
            // it.
            throw;
        }
        return 1;
    }
};

int CGeoTiffClass::WriteTIFFtoRDP(const char* tiffPath, const char* outputPath,
                                  CMeterInfoBase* progress) {
    FileSink sink(outputPath ? outputPath : "", progress);
    Importer importer{*this, sink, progress};
    return importer.Run(tiffPath);
}

// The vector is emptied first because MemorySink counts its outputs from zero. After success the
// caller owns the images; after a failure the vector is empty.
int CGeoTiffClass::WriteTIFFtoRDP(const char* tiffPath, std::vector<CMemoryMapRDP*>& images,
                                  CMeterInfoBase* progress) {
    s_clearVectorCmmRDP(images);
    MemorySink sink(images);
    Importer importer{*this, sink, progress};
    const int ok = importer.Run(tiffPath);
    if (!ok) s_clearVectorCmmRDP(images);
    return ok;
}

void CGeoTiffClass::s_clearVectorCmmRDP(std::vector<CMemoryMapRDP*>& images) {
    for (CMemoryMapRDP* image : images) delete image;
    images.clear();
}

// Stores a text file as one tag of a raster. Returns 0 when done, 1 when the text cannot be opened
// or read, 2 when it is empty and 3 when memory runs out.
int CGeoTiffClass::iSetTagXML(const char* textPath, const char* rdpPath, int tagId) {
    if (!textPath || !plat::bRegularInput(textPath)) return 1;
    std::ifstream in(textPath, std::ios::binary | std::ios::ate);
    if (!in) return 1;
    const std::streamoff size = in.tellg();
    if (size <= 0) return 2;
    std::vector<uint8_t> buffer;
    try {
        // Four zero bytes stand in front of the text, so a file of 100 bytes makes a tag of 104.
        buffer.assign(static_cast<size_t>(size) + 4, 0);
    } catch (const std::bad_alloc&) {
        return 3;
    }
    // The stream was opened at its end to learn the size, so it has to go back before reading.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(buffer.data() + 4), size)) return 1;
    ::SetTag(rdpPath, tagId, static_cast<int>(size + 4), buffer.data());
    return 0;
}

}  // namespace gtiff
