// The conversion of a SIR-C image into internal raster files: decoding tables, file names by
// product case and channels, the two passes of single-look complex data, and the tags.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CeosRecordBuffer.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "SircClass.h"
#include "plat/mfc/exceptions.h"

namespace {

// The byte tables of the compressed samples, z = b + 128.
struct Tables {
    // E squares z / 255 and F keeps it linear, both from 0 to 1, while G is a signed square and H
    // a signed straight line. For b = 127 they give E = 1, F = 1, G = 0.5 and H = 0.25; for b = 0,
    // z is 128, so G and H are exactly 0.
    float E[256], F[256], G[256], H[256];
    Tables() {
        for (int b = -128; b < 128; ++b) {
            const int z = b + 128;
            E[z] = static_cast<float>((z / 255.0) * (z / 255.0));
            F[z] = static_cast<float>(z / 255.0);
            const double g = (z - 128) / 127.0;
            G[z] = static_cast<float>((z < 128 ? -0.5 : 0.5) * g * g);
            // The cross factor of the HH.VV* terms keeps the sign of its byte.
            H[z] = static_cast<float>(b / 508.0);
        }
    }
    // The byte is taken as signed before the shift, so 0x80 lands on entry 0, 0x00 on 128 and 0x7F
    // on 255; every byte value stays inside the 256 entries.
    static int idx(uint8_t byte) { return static_cast<int8_t>(byte) + 128; }
};

// One file to be made. The layer is held only from creation to close, which is how the cleanup in
// WriteSIRCtoRDP tells an open layer from a bare path.
struct Output {
    std::string path;
    int type;
    int channel;  // leader records of this channel
    std::unique_ptr<CFileLayer> layer;
};

}  // namespace

// The checks on leader, image, window and channel names come before the first file is created, so
// their returns need no cleanup; later failures go through destroy. The sample layout follows the
// case in the record, while the leader's own case only has to be non-zero here.
int CSIRCClass::WriteSIRCtoRDP(const char* outputPath, const CEOSImportStruct& record,
                               CMeterInfoBase* progress) {
    const int pc = record.m_ProductFlags;
    if (pc < kSircMld || pc > kSircSlc || !outputPath) {
        Fail(kSircSharedUnsupported);
        return 0;
    }
    // FillLeaderTags has already shown its message and recorded the id when it returns 0, so no
    // second Fail follows.
    if (!FillLeaderTags(record.m_LeaderFile.GetString())) return 0;
    const std::string image = record.m_ImageFile.GetString();
    RDPFileSource src(image);
    // The order of these tests matters: the leader walk left its byte order in m_order,
    // TestSIRCImageFile replaces it with the image's, and ReadImageDescriptor reads with that and
    // sets the m_recordLength compared next.
    if (!TestSIRCImageFile(image.c_str()) || !ReadImageDescriptor(image.c_str()) ||
        !src.bIsOpen() || m_recordLength > src.i64Size() || m_width < 1 || m_height < 1) {
        Fail(kSircStrDataFile);
        return 0;
    }
    const int C = m_channels;
    // Bytes per sample group. Each starts with the two scale bytes; single-look data adds a real
    // and an imaginary byte per channel, so 4 channels take 2 + 2 * 4 = 10. Multi-look complex
    // data has a layout for 2 or 4 channels only, and 0 marks the rest as refused.
    int group = 0;
    if (pc == kSircMld) group = 2;
    if (pc == kSircMlc) group = C == 4 ? 10 : C == 2 ? 5 : 0;
    if (pc == kSircSlc) group = 2 + 2 * C;
    if (C < 1 || C > kSircMaxChannels || group == 0) {
        Fail(kSircStrUnsupported);
        return 0;
    }
    // Detected channels follow one another in each line record.
    const int64_t lineBytes = 12 + int64_t{group} * m_width * (pc == kSircMld ? C : 1);
    // The unchecked pointer arithmetic of the decoding loops relies on this test. Two detected
    // channels of 1000 samples need 12 + 2 * 1000 * 2 = 4012 bytes; the product is formed in 64
    // bits so that a huge width cannot wrap and pass.
    if (lineBytes > m_recordLength) {
        Fail(pc == kSircMld && C > 1 ? kSircStrUnsupported : kSircStrDataFile);
        return 0;
    }
    const int x0 = std::max(0, record.m_SubsetLeft), y0 = std::max(0, record.m_SubsetTop);
    // For a line of 1000 samples and an origin of 900, a request of 200 is cut to 100. An origin
    // at or past the end leaves a rest of 0 or less, which the test on w and h refuses.
    const auto extent = [](int full, int origin, int requested) {
        const int rest = full - origin;
        return requested <= 0 ? rest : std::min(requested, rest);
    };
    const int w = extent(m_width, x0, record.m_SubsetWidth),
              h = extent(m_height, y0, record.m_SubsetHeight);
    if (w < 1 || h < 1) {
        Fail(kSircStrDataFile);
        return 0;
    }
    // The types differ in what a row holds: 7 is one float per pixel, 9 a pair of floats and 14 a
    // pair of 16-bit integers. The buffers handed to WriteRow must match.
    const int type = pc == kSircMld ? 7 : pc == kSircMlc ? 9 : 14;
    if (!FillGeographicalTags(x0, y0, w, h, type, pc)) {
        Fail(kSircStrGeoTags);
        return 0;
    }

    // Output files.
    std::vector<Output> outs;
    const std::string output = outputPath;
    std::string base = output;
    // "scene.rdp" becomes "scene_", to which a channel name such as "HH" and the extension are
    // added: "scene_HH.rdp".
    if (const size_t at = base.rfind(".rdp"); at != std::string::npos)
        base.replace(at, 4, "_");
    else
        base += "_";
    std::vector<std::string> names;
    for (int c = 0; c < C; ++c) {
        std::string n = c < static_cast<int>(m_radiometric.size())
                            ? SircChannelName(m_radiometric[c]->Text("SAR channel indicator", 4))
                            : std::string();
        // A channel without a usable name, or with one already taken, is named by its position,
        // such as "CH2"; a repeated name would give two outputs the same path.
        if (n.empty() || std::find(names.begin(), names.end(), n) != names.end())
            n = "CH" + std::to_string(c + 1);
        names.push_back(n);
    }
    int mlcPair = 0;  // two channels: 1 the SVVSVV pair, 2 an SHVSHV pair
    if (pc == kSircMlc && C == 4) {
        // The position in outs is the row index used when decoding: rows 0 to 2 are the real
        // powers, rows 3 to 5 the complex cross terms. Reordering these names would put data under
        // the wrong file name.
        for (const char* n : {"SHVSHV", "SVVSVV", "SHHSHH"})
            outs.push_back({base + n + ".rdp", 7, 0, {}});
        for (const char* n : {"SHHSHV", "SHHSVV", "SHVSVV"})
            outs.push_back({base + n + ".rdp", 9, 0, {}});
    } else if (pc == kSircMlc) {
        // The space keeps a match from spanning both names: "VH" and "HV" joined directly would
        // read "VHHV" and appear to contain "HH".
        const std::string both = names[0] + " " + names[1];
        const auto has = [&](const char* p) { return both.find(p) != std::string::npos; };
        if (has("HH") && has("VV")) {
            mlcPair = 1;
            outs.push_back({base + "SVVSVV.rdp", 7, 0, {}});
            outs.push_back({base + "SHHSVV.rdp", 9, 0, {}});
        } else if (has("HH") && has("HV")) {
            mlcPair = 2;
            outs.push_back({base + "SHVSHV.rdp", 7, 0, {}});
            outs.push_back({base + "SHHSHV.rdp", 9, 0, {}});
        } else if (has("VH") && has("VV")) {
            mlcPair = 2;
            outs.push_back({base + "SHVSHV.rdp", 7, 0, {}});
            outs.push_back({base + "SHVSVV.rdp", 9, 0, {}});
        } else {
            Fail(kSircStrUnsupported);
            return 0;
        }
    } else if (C == 1) {
        outs.push_back({output, type, 0, {}});
    } else {
        for (int c = 0; c < C; ++c) outs.push_back({base + names[c] + ".rdp", type, c, {}});
    }
    // Layers go before their files. An exception from one layer is swallowed here so that the
    // remaining outputs are still cleaned up, and the error_code form of remove does not throw for
    // a path that has no file.
    const auto destroy = [&] {
        for (Output& o : outs)
            if (o.layer) {
                try {
                    o.layer->DestroyLayer();
                } catch (CException* e) {
                    e->Delete();
                }
                o.layer.reset();
            }
        std::error_code ec;
        for (Output& o : outs) std::filesystem::remove(o.path, ec);
    };
    for (Output& o : outs) {
        o.layer = std::make_unique<CFileLayer>(progress);
        if (!o.layer->Create(o.path.c_str(), w, h, o.type, 273, 7)) {
            // Dropping the layer that could not be created keeps destroy from calling DestroyLayer
            // on it.
            o.layer.reset();
            destroy();
            Fail(kSircSharedCreate);
            return 0;
        }
        o.layer->SetBlockMode(256, 0, 0, w, 1, 1);
    }
    if (progress) {
        progress->SetStep(1);
        // Single-look data is read twice, first the whole image for its peak and then the window:
        // 5000 lines with a window of 100 make 5100 steps.
        progress->SetRange(0, pc == kSircSlc ? h + m_height : h);
        progress->SetPos(0);
        progress->SetText(SircString(kSircStrWriting).c_str());
    }

    static const Tables t;
    // One buffer serves all reads, so a pointer obtained from sample is good only until the next
    // read_record.
    std::vector<uint8_t> rec(static_cast<size_t>(m_recordLength));
    // Record n of the file (the descriptor is record 0).
    const auto read_record = [&](int64_t n) {
        return src.bReadAt(n * m_recordLength, rec.data(), rec.size());
    };
    const auto sample = [&](int64_t at) { return rec.data() + at; };
    try {
        std::vector<float> row(2 * static_cast<size_t>(w));
        std::vector<int16_t> crow(2 * static_cast<size_t>(w));
        double slcNorm = 0;
        if (pc == kSircSlc) {
            double M = 0;
            // The peak is sought over every line, sample and channel of the image, not just the
            // window. One factor therefore serves all outputs: the channels keep their relative
            // strength, and a window gets the same values as the full scene.
            for (int64_t n = 1; n <= m_height; ++n) {
                if (!read_record(n)) {
                    destroy();
                    Fail(kSircSharedRead);
                    return 0;
                }
                for (int x = 0; x < m_width; ++x) {
                    const uint8_t* g = sample(12 + int64_t{group} * x);
                    // The group scale applies to power, hence the root before it multiplies the
                    // real and imaginary bytes.
                    const double s = std::sqrt(SircScale(int8_t(g[0]), int8_t(g[1])));
                    for (int c = 0; c < C; ++c) {
                        const double re = int8_t(g[2 + 2 * c]) * s, im = int8_t(g[3 + 2 * c]) * s;
                        M = std::max(M, re * re + im * im);
                    }
                }
                if (progress) progress->StepIt();
            }
            // M is a squared magnitude, so a peak of 4000000 means an amplitude of 2000 and a
            // factor of 16.25, which brings that sample to 32500, just inside the 16-bit range. An
            // image of zeros gets factor 0 instead of a division by zero.
            slcNorm = M > 0 ? 32500 / std::sqrt(M) : 0;
        }
        for (int l = 0; l < h; ++l) {
            // The 1 skips the descriptor: with y0 = 10 the first output line comes from record 11.
            if (!read_record(int64_t{y0} + 1 + l)) {
                destroy();
                Fail(kSircSharedRead);
                return 0;
            }
            if (pc == kSircMld) {
                for (int c = 0; c < C; ++c) {
                    for (int k = 0; k < w; ++k) {
                        // The step between channels is the full line width, not the window's. With
                        // 1000 samples per line and x0 = 10, channel 1 starts at byte 12 + 2 *
                        // 1010 = 2032.
                        const uint8_t* g = sample(12 + 2 * (int64_t{c} * m_width + x0 + k));
                        row[k] = SircScale(int8_t(g[0]), int8_t(g[1]));
                    }
                    outs[c].layer->WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, l, w, 1);
                }
            } else if (pc == kSircSlc) {
                for (int c = 0; c < C; ++c) {
                    for (int k = 0; k < w; ++k) {
                        const uint8_t* g = sample(12 + int64_t{group} * (x0 + k));
                        const double s = std::sqrt(SircScale(int8_t(g[0]), int8_t(g[1])));
                        crow[2 * k] =
                            static_cast<int16_t>(iRound(int8_t(g[2 + 2 * c]) * s * slcNorm));
                        crow[2 * k + 1] =
                            static_cast<int16_t>(iRound(int8_t(g[3 + 2 * c]) * s * slcNorm));
                    }
                    outs[c].layer->WriteRow(reinterpret_cast<BYTE*>(crow.data()), 0, l, w, 1);
                }
            } else {
                const size_t nOut = outs.size();
                std::vector<std::vector<float>> rows(
                    nOut, std::vector<float>(2 * static_cast<size_t>(w)));
                for (int k = 0; k < w; ++k) {
                    const uint8_t* g = sample(12 + int64_t{group} * (x0 + k));
                    // q is the total power of the sample; the remaining bytes are fractions of it,
                    // looked up in the tables.
                    const float q = SircScale(int8_t(g[0]), int8_t(g[1]));
                    const auto T = [&](const float* tab, int i) { return tab[Tables::idx(g[i])]; };
                    if (C == 4) {
                        const float hv = q * T(t.E, 2), vv = q * T(t.F, 3);
                        rows[0][k] = hv;
                        rows[1][k] = vv;
                        // HH is not stored but follows from the total, which counts HV twice: q =
                        // 10, hv = 1 and vv = 3 leave 10 - 3 - 2 = 5. Both other powers must be
                        // decoded first.
                        rows[2][k] = q - vv - 2 * hv;
                        rows[3][2 * k] = q * T(t.G, 4), rows[3][2 * k + 1] = q * T(t.G, 5);
                        rows[4][2 * k] = q * T(t.H, 6), rows[4][2 * k + 1] = q * T(t.H, 7);
                        rows[5][2 * k] = q * T(t.G, 8), rows[5][2 * k + 1] = q * T(t.G, 9);
                    } else if (mlcPair == 1) {
                        // The tables follow the kind of term, as with four channels: F and H for
                        // VV and HH.VV*, E and G for the pairs with a cross-polarized channel
                        // below.
                        rows[0][k] = q * T(t.F, 2);
                        rows[1][2 * k] = q * T(t.H, 3), rows[1][2 * k + 1] = q * T(t.H, 4);
                    } else {
                        rows[0][k] = q * T(t.E, 2);
                        rows[1][2 * k] = q * T(t.G, 3), rows[1][2 * k + 1] = q * T(t.G, 4);
                    }
                }
                for (size_t o = 0; o < nOut; ++o)
                    outs[o].layer->WriteRow(reinterpret_cast<BYTE*>(rows[o].data()), 0, l, w, 1);
            }
            if (progress) progress->StepIt();
        }
        // The tags are written by path further down, so the layers are closed first. From here on
        // destroy finds no layer and only removes files.
        for (Output& o : outs) {
            o.layer->Close();
            o.layer.reset();
        }
    } catch (CException* e) {
        e->Delete();
        destroy();
        Fail(kSircSharedCreate);
        return 0;
    }

    // Tags: the leader records (of the output's channel), then the window's own.
    const auto whole = [](const CeosRecordBuffer* r, size_t size) {
        // Builds a tag of fixed size: an 8-byte head with the total length and a zero, then the
        // record, cut or zero-padded to size. The 612-byte descriptor gives 620 bytes; a null
        // record still gives a full-length tag with an empty body.
        std::vector<uint8_t> b(size + 8, 0);
        const int32_t head[2] = {static_cast<int32_t>(size + 8), 0};
        std::memcpy(b.data(), head, 8);
        if (r) std::memcpy(b.data() + 8, r->Bytes().data(), std::min(size, r->Bytes().size()));
        return b;
    };
    const auto of = [](const std::vector<std::unique_ptr<CeosRecordBuffer>>& list, int c) {
        // A leader may hold fewer records of a kind than the image has channels; null then makes
        // whole write a zeroed body.
        return c < static_cast<int>(list.size()) ? list[c].get() : nullptr;
    };
    for (const Output& o : outs) {
        const int c = o.channel;
        std::vector<uint8_t> t0 = m_tag0;
        // The window's tag 0 was built for a single pixel type, but multi-look complex outputs mix
        // types 7 and 9, so each file gets its own type at byte 12.
        std::memcpy(t0.data() + 12, &o.type, 4);
        const std::vector<std::pair<int, std::vector<uint8_t>>> tags = {
            {323, whole(m_descriptor.get(), 612)},
            {324, whole(m_summary.get(), 1456)},
            {325, whole(m_map.get(), 920)},
            {326, whole(m_platform.get(), 1774)},
            {327, whole(m_attitude.get(), 2692)},
            {328, whole(of(m_radiometric, c), 100)},
            {329, whole(of(m_compensation, c), 4232)},
            {330, whole(of(m_quality, c), 236)},
            {331, whole(of(m_histogram, c), 4404)},
            {332, whole(of(m_spectra, c), 2156)},
            {333, whole(of(m_radar, c), 92)},
            {334, whole(m_processing.get(), 701)},
            {335, whole(m_calibration.get(), 292)},
            {0, t0},
            {303, m_tag303},
            {307, m_tag307},
            {309, m_tag309},
            {1001, m_tag1001},
            {306, m_tag306},
            {308, m_tag308},
            {302, m_tag302},
            {1000, m_tag1000},
            {321, m_tag321},
        };
        for (const auto& [id, b] : tags) {
            // A tag that was left unbuilt is omitted rather than written with no data.
            if (b.empty()) continue;
            if (!SetTag(o.path.c_str(), id, static_cast<int>(b.size()), b.data())) {
                destroy();
                Fail(kSircStrTagWrite);
                return 0;
            }
        }
    }
    return 1;
}
