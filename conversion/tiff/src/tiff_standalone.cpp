// Standalone classic TIFF import and export: no libtiff, the files read and written here.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LayerRowReader.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "TiffStandalone.h"
#include "classic_tiff.h"
#include "plat/module.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

CString Text(int id) { return GetResourceString(plat::ThisModule(), id); }

// Sets the message and returns the -1 that both transforms use for failure, so a check can report
// and leave in one statement.
int Fail(CString& message, int id) {
    message = Text(id);
    return -1;
}

// Puts the suffix before the extension, so "out/img.rdp" with "_R" gives "out/img_R.rdp". A dot
// that belongs to a directory does not count: "a.b/img" becomes "a.b/img_R".
std::string ChannelName(const std::string& target, const char* suffix) {
    const size_t slash = target.find_last_of("/\\");
    const size_t dot = target.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return target + suffix;
    return target.substr(0, dot) + suffix + target.substr(dot);
}

void Progress(CMeterInfoBase* meter, int id) {
    if (meter) meter->SetText((Text(id) + "...").GetString());
}

// Whether one-sample pixels are signed integers (SampleFormat 2).
bool Signed(const TiffImageInfo& info) {
    return info.sampleFormat.size() == 1 && info.sampleFormat[0] == 2;
}

// The rasters made are 8 or 16-bit integers, signed or unsigned, or RGB bytes: other samples
// of the same size (floating, two bytes per pixel, YCbCr or CIELab colours) would come out
// mistyped.
bool Typed(const TiffImageInfo& info, int bpp) {
    const auto& bits = info.bitsPerSample;
    const bool one = (bpp == 1 || bpp == 2) && info.samplesPerPixel == 1 && bits.size() == 1;
    // Signed samples are accepted before the loop below, which would refuse their format 2. A file
    // that lists no sample formats passes the loop and is taken as unsigned.
    if (one && Signed(info)) return true;
    for (uint16_t f : info.sampleFormat)
        if (f != 1) return false;
    if (bpp == 1 || bpp == 2) return one;
    return info.samplesPerPixel == 3 && info.photometric <= 2 && bits.size() == 3 &&
           bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
}

// A layer made under the staged name. CreateLayer makes its file anew, so the mode the staged
// file was given (that of the file it replaces) is carried over.
void** CreateStagedLayer(CRDPLayer& layer, plat::StagedFile& staged, int w, int h, int type) {
    if (!staged.CloseDescriptor()) return nullptr;
    std::error_code ec;
    // The mode has to be read before CreateLayer replaces the file. If reading or setting it
    // fails, the layer is still returned, since the mode is not a condition of success.
    const auto mode = std::filesystem::status(staged.TempPath(), ec).permissions();
    void** rows = layer.CreateLayer(staged.TempPath().c_str(), w, h, type, 7);
    if (rows && !ec) std::filesystem::permissions(staged.TempPath(), mode, ec);
    return rows;
}

}  // namespace

// Returns 0, or -1 with message set. All checks on the source come before anything is staged, so a
// refused file leaves target untouched. The split option matters only for 3-byte pixels; other
// images become a single layer whatever its value.
int TransformTIFFtoRDPEx(const char* source, const char* target, bool split, CMeterInfoBase* meter,
                         CString& message) {
    if (!source || !target) return Fail(message, 1396);
    TiffImageInfo info;
    info.fileName = source;
    // The two calls report in opposite ways: ReadHeader returns 1 for failure, ParseDirectory
    // returns 1 for success.
    if (info.ReadHeader() == 1) return Fail(message, 1396);
    if (info.ParseDirectory() != 1) return Fail(message, 1401);
    const int bits = info.BitsPerPixel();
    // Only whole-byte pixels go on: 24 bits gives bpp 3, while 1, 4 or 12 bits per pixel are
    // refused here.
    if (bits == 0 || bits % 8 != 0) return Fail(message, 1402);
    const int bpp = bits / 8;
    // Only what the converters decode: uncompressed 1 to 3 bytes, LZW without predictor 1 or 2.
    const bool plain = info.compression == 1 && bpp >= 1 && bpp <= 3;
    const bool lzw = info.compression == 5 && info.predictor == 1 && (bpp == 1 || bpp == 2);
    if (!plain && !lzw) return Fail(message, 1400);
    if (!Typed(info, bpp)) return Fail(message, 1400);
    // Width and height are cast to int below, and a larger value would not fit.
    if (info.width > 0x7FFFFFFF || info.height > 0x7FFFFFFF) return Fail(message, 1401);
    TiffFile f(source);
    if (!f.IsOpen()) return Fail(message, 1396);
    const TiffWindow window{0, 0, info.width, info.height};
    const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
    bool ok;
    if (split && bpp == 3) {
        const std::string names[3] = {ChannelName(target, "_R"), ChannelName(target, "_G"), ChannelName(target, "_B")};
        CRDPLayer layers[3] = {CRDPLayer(meter), CRDPLayer(meter), CRDPLayer(meter)};
        // The three are written beside their names and renamed over them together.
        plat::StagedSet staged;
        void** rows[3];
        for (int c = 0; c < 3; ++c) {
            plat::StagedFile* file = nullptr;
            rows[c] = staged.Add(names[c], &file) == plat::kOk
                          ? CreateStagedLayer(layers[c], *file, w, h, 1)
                          : nullptr;
            if (!rows[c]) {
                // Only the layers made before c have rows to give up.
                for (int k = 0; k < c; ++k) layers[k].DestroyLayer();
                return Fail(message, 1935);
            }
        }
        if (meter) meter->SetRange(0, static_cast<int>(info.stripCount));
        ok = info.SplitRgbStrips(f, rows[0], rows[1], rows[2], meter);
        if (!ok) {
            for (auto& l : layers) l.DestroyLayer();
            return Fail(message, 1401);
        }
        // The layers are closed before Commit, so none is still in use when its staged file is
        // renamed.
        for (auto& l : layers) l.CloseLayer();
        return staged.Commit() == plat::kOk ? 0 : Fail(message, 1935);
    }
    // RGB is widened from 3 source bytes to 4 bytes per pixel in the layer; one and two-byte
    // samples keep their size.
    const int outBpp = bpp == 3 ? 4 : bpp;
    CRDPLayer layer(meter);
    // Signed samples get type 2 for one byte and 4 for two, the same types SampleFormatOf maps
    // back to format 2 on export.
    const int type = Signed(info) ? (bpp == 1 ? 2 : 4) : GetType(outBpp);
    // Written beside target and renamed over it once complete.
    plat::StagedFile staged;
    void** rows =
        staged.Open(target) == plat::kOk ? CreateStagedLayer(layer, staged, w, h, type) : nullptr;
    if (!rows) return Fail(message, 1935);
    ok = info.ConvertRows(f, rows, meter, window, bpp, outBpp);
    if (!ok) {
        // A damaged strip leaves no half-filled raster behind.
        layer.DestroyLayer();
        return Fail(message, 1401);
    }
    layer.CloseLayer();
    // Photometric 3 marks a palette image. The palette is stored by path, after the layer is
    // closed and before Commit, so the target appears with its colours already in place.
    if (info.photometric == 3 && info.samplesPerPixel == 1 && !info.bitsPerSample.empty() &&
        info.bitsPerSample[0] == 8) {
        Progress(meter, 1044);
        if (meter) meter->SetRange(0, 256);
        // Two 32-bit fields and 256 four-byte colours make up the 1032 bytes handed to SetTag.
        // Entries the source does not supply stay zero, which is black.
        struct {
            int32_t length = 1032, copy = 1;
            uint8_t rgbx[256][4] = {};
        } pal;
        const uint32_t n = std::min<uint32_t>(info.colourEntries, 256);
        for (uint32_t i = 0; i < n; ++i) {
            // The colour map holds all reds, then all greens, then all blues, as 16-bit values of
            // which the high byte is kept. With 256 entries, colour 5 is read from indexes 5, 261
            // and 517.
            pal.rgbx[i][0] = static_cast<uint8_t>(info.colourMap[i] >> 8);
            pal.rgbx[i][1] = static_cast<uint8_t>(info.colourMap[info.colourEntries + i] >> 8);
            pal.rgbx[i][2] = static_cast<uint8_t>(info.colourMap[2 * info.colourEntries + i] >> 8);
            if (meter) meter->SetPos(static_cast<int>(i));
        }
        SetTag(staged.TempPath().c_str(), 201, 1032, &pal);
    }
    return staged.Commit() == plat::kOk ? 0 : Fail(message, 1935);
}

int TransformTIFFtoRDP(CString source, CString target, CMeterInfoBase* meter, CString& message) {
    return TransformTIFFtoRDPEx(source.GetString(), target.GetString(), false, meter, message);
}

namespace {

// One 12-byte directory entry. The value field holds the value itself when it fits in four bytes,
// otherwise the file offset of the data.
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// Low byte first whatever the machine, to match the "II" mark at the head of the file.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

uint16_t SampleFormatOf(int type) {
    switch (type) {
        case 2: case 4: case 6: return 2;
        case 7: case 8: return 3;
        default: return 1;
    }
}

}  // namespace

// Mode 1 scales samples to 8 bits; modes 2 and 3 both write the rows in the layer's own type.
// Every offset is worked out before the file is opened, in this order: header, directory, colour
// map, strip counts, strip offsets, pixel rows. Whoever changes one part's size must change the
// sums that follow it.
int TransformRDPtoTIFF(TiffExpParam param, CMeterInfoBase* meter, CString& error) {
    // Rows of either layout: imports write the block layout, which has no mapped rows.
    CLayerRowReader layer(meter);
    if (!layer.Open(param.m_strSource.GetString())) return Fail(error, 1396);
    const int type = layer.Type(), W = layer.Width(), H = layer.Height();
    const bool eight = param.m_nMode == 1;
    // What the writer cannot express is refused before a file exists.
    if ((param.m_nMode < 1 || param.m_nMode > 3) || (eight && param.m_nStretch != 0 && param.m_nStretch != 1) ||
        (!eight && (type < 1 || type > 8)) || W <= 0 || H <= 0) {
        layer.Close();
        return Fail(error, 1400);
    }
    const int b = eight ? 1 : GetRDPTypeSize(type);
    const uint64_t e = uint64_t(W) * b;
    // Strips hold as many whole rows as fit in 64000 bytes, or one row if a row is longer. For W
    // 1000, two bytes per sample and H 100, e is 2000, rps 32 and strips 4, the last with 4 rows.
    // As rps never passes 64000, it fits the 16-bit type of tag 278.
    uint64_t rps = e <= 64000 ? 64000 / e : 1;
    if (rps > uint64_t(H)) rps = H;
    const uint64_t strips = (H + rps - 1) / rps;
    const bool palette = type == 1 && layer.TagLength(201) > 0;
    // Format 1 is the TIFF default, so tag 339 is written only for signed or floating samples.
    const bool format = !eight && SampleFormatOf(type) != 1;
    const uint16_t count = static_cast<uint16_t>(10 + (palette ? 1 : 0) + (format ? 1 : 0));
    // 8 header bytes, a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next
    // directory. Ten entries end at 134; with 4 strips and no palette the counts start there, the
    // offsets at 150 and the pixels at 166.
    const uint64_t colourAt = 10 + 12 * uint64_t(count) + 4;
    const uint64_t D = colourAt + (palette ? 1536 : 0);
    const uint64_t dataAt = D + (strips > 1 ? 8 * strips : 0);
    // Offsets are 32-bit: a file that would pass 4 GiB is refused.
    if (dataAt + e * H > 0xFFFFFFFFull) {
        layer.Close();
        return Fail(error, 1935);
    }
    // Written beside the target and renamed over it once complete.
    plat::StagedFile staged;
    FILE* out = staged.Open(param.m_strTarget.GetString()) == plat::kOk ? staged.Stream() : nullptr;
    if (!out) {
        layer.Close();
        return Fail(error, 1935);
    }
    if (meter) {
        meter->SetRange(0, 50);
        meter->SetStep(10);
        meter->SetPos(0);
    }
    Progress(meter, 1398);
    std::vector<uint32_t> counts(strips), offsets(strips);
    for (uint64_t s = 0; s < strips; ++s) {
        const uint64_t r = std::min<uint64_t>(rps, H - s * rps);
        counts[s] = static_cast<uint32_t>(r * e);
        // Strips follow each other without gaps. The size check above keeps these sums within 32
        // bits.
        offsets[s] = static_cast<uint32_t>(s == 0 ? dataAt : offsets[s - 1] + counts[s - 1]);
    }
    // TIFF wants entries in ascending tag order, which is why 320 and 339 are appended in that
    // order. A single strip has its count and offset in the entries themselves, and no arrays are
    // written.
    std::vector<Entry> entries = {
        {256, 4, 1, uint32_t(W)}, {257, 4, 1, uint32_t(H)}, {258, 3, 1, uint32_t(b * 8)}, {259, 3, 1, 1},
        {262, 3, 1, palette ? 3u : 1u}, {273, 4, uint32_t(strips), strips > 1 ? uint32_t(D + 4 * strips) : offsets[0]},
        {277, 3, 1, 1}, {278, 3, 1, uint32_t(rps)}, {279, 4, uint32_t(strips), strips > 1 ? uint32_t(D) : counts[0]},
        {284, 3, 1, 1}};
    if (palette) entries.push_back({320, 3, 768, uint32_t(colourAt)});
    if (format) entries.push_back({339, 3, 1, SampleFormatOf(type)});
    std::vector<uint8_t> head;
    head.insert(head.end(), {'I', 'I'});
    Put16(head, 42);
    Put32(head, 8);
    Put16(head, count);
    for (const Entry& x : entries) {
        Put16(head, x.tag);
        Put16(head, x.type);
        Put32(head, x.count);
        Put32(head, x.value);
    }
    // No further directory follows: the file holds one image.
    Put32(head, 0);
    if (palette) {
        uint8_t pal[1032] = {};
        // Colours begin after the 8 leading bytes of the tag and are written plane by plane.
        // Multiplying by 257 spreads a byte over 16 bits: 255 becomes 65535, and 128 becomes
        // 32896, which the import's shift by 8 turns back into 128.
        layer.GetTag(201, 1032, pal);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) Put16(head, static_cast<uint16_t>(pal[8 + 4 * i + c] * 257));
    }
    if (strips > 1) {
        // Counts first, then offsets, as entries 279 and 273 point to D and D + 4 * strips.
        for (uint32_t v : counts) Put32(head, v);
        for (uint32_t v : offsets) Put32(head, v);
    }
    Progress(meter, 1399);
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    if (meter) {
        meter->SetRange(0, H);
        meter->SetPos(0);
    }
    Progress(meter, 1397);
    std::vector<double> line(size_t(W) * 2);
    std::vector<uint8_t> bytes(W);
    double lo = layer.Min(), hi = layer.Max();
    // Stretch 1 narrows the range to two standard deviations around the mean, but never beyond the
    // real extremes. With mean 100, deviation 20, minimum 0 and maximum 130, it runs from 60 to
    // 130, and a sample of 95 becomes 128.
    if (eight && param.m_nStretch == 1) {
        lo = std::max(layer.Mean() - 2 * layer.StdDev(), layer.Min());
        hi = std::min(layer.Mean() + 2 * layer.StdDev(), layer.Max());
    }
    for (int r = 0; r < H && ok; ++r) {
        if (eight) {
            ok = layer.DoubleRow(r, line.data(), 1);
            if (!ok) break;
            for (int i = 0; i < W; ++i) {
                const double v = line[i];
                // No width to stretch over: every sample is 0.
                if (!(hi > lo)) bytes[i] = 0;
                else if (v <= lo) bytes[i] = 0;
                else if (v >= hi) bytes[i] = 255;
                else bytes[i] = static_cast<uint8_t>((v - lo) / (hi - lo) * 255 + 0.5);
            }
            ok = std::fwrite(bytes.data(), 1, W, out) == size_t(W);
        } else {
            // A row that cannot be read counts as a failure, just like a short write, and ends the
            // loop.
            const void* row = layer.Row(r);
            ok = row && std::fwrite(row, 1, e, out) == e;
        }
        if (meter) meter->SetPos(r);
    }
    // Commit is reached only if the header and all rows were written in full; otherwise Abort
    // drops the staged file and the old target stays.
    ok = ok && staged.Commit() == plat::kOk;
    staged.Abort();
    layer.Close();
    if (meter) meter->SetPos(0);
    if (!ok) return Fail(error, 1935);
    return 0;
}
