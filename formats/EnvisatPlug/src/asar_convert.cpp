// The conversion of one measurement data set of an ASAR product.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AsarConvert.h"
#include "AsarScene.h"
#include "CreateViewStruct.h"
#include "EnvisatProduct.h"
#include "EnvisatStrings.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPFormat.h"

namespace envisat {

namespace {

constexpr DWORD kCreateMode = 273;
constexpr DWORD kCloseFlags = 7;

char markChar(const std::string& text, size_t i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '_';
    return std::isalnum(c) ? static_cast<char>(c) : '_';
}

struct Output {
    std::string path;
    std::unique_ptr<CFileLayer> layer;
};

void destroyAll(std::vector<Output>& outputs) {
    for (Output& o : outputs)
        if (o.layer) o.layer->DestroyLayer();
}

}  // namespace

NoughtChoices& ModuleNoughtChoices() {
    static NoughtChoices choices;
    return choices;
}

std::string InsertMark(const std::string& path, const std::string& mark) {
    const size_t slash = path.find_last_of("/\\");
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    const size_t at = dot == std::string::npos || dot < name ? path.size() : dot;
    return path.substr(0, at) + mark + path.substr(at);
}

OutputNames MakeOutputNames(const std::string& path, int mdsCount, const std::string& polar) {
    OutputNames n;
    if (mdsCount == 2) {
        const std::string pol{markChar(polar, 0), markChar(polar, 2)};
        n.source = InsertMark(path, "(" + pol + ")");
        n.sigma = InsertMark(path, "(" + pol + "_sigma)");
        n.gamma = InsertMark(path, "(" + pol + "_gamma)");
    } else {
        n.source = path;
        n.sigma = InsertMark(path, "(sigma)");
        n.gamma = InsertMark(path, "(gamma)");
    }
    return n;
}

void SamplePower(const uint8_t* s, int type, int count, float* power) {
    for (int i = 0; i < count; ++i) {
        float re = 0, im = 0;
        switch (type) {
            case 1: re = s[i]; break;
            case 2: re = static_cast<int8_t>(s[i]); break;
            case 3: { uint16_t v; std::memcpy(&v, s + 2 * i, 2); re = v; break; }
            case 4: { int16_t v; std::memcpy(&v, s + 2 * i, 2); re = v; break; }
            case 11: re = s[2 * i]; im = s[2 * i + 1]; break;
            case 12: re = static_cast<int8_t>(s[2 * i]); im = static_cast<int8_t>(s[2 * i + 1]); break;
            case 13: {
                uint16_t v[2];
                std::memcpy(v, s + 4 * i, 4);
                re = v[0];
                im = v[1];
                break;
            }
            case 14: {
                int16_t v[2];
                std::memcpy(v, s + 4 * i, 4);
                re = v[0];
                im = v[1];
                break;
            }
            default: break;
        }
        power[i] = re * re + im * im;
    }
}

int AsarToRdp(const char* outputPath, const char* inputPath, int n, const CreateViewStruct* view,
              const NoughtChoices& choices, CMeterInfoBase* progress) {
    if (!outputPath || !*outputPath || !inputPath || !*inputPath || (n != 1 && n != 2)) return 0;
    RDPFileSource file(inputPath);
    if (!file.bIsOpen()) return 0;
    AsarScene s;
    EnvisatFileInfo info;
    if (!ReadN1Headers(file, s.mph, s.sph) || !AsarInfoFromHeaders(s.sph, info)) {
        EnvisatMessage(kStrDamaged, false);
        return 0;
    }
    const asaDsd* mds = s.sph.PresentDsd("MDS" + std::to_string(n));
    if (!mds) return 0;
    const ReadResult grid = ReadGeolocationGrid(file, s.sph, s.granules);
    const ReadResult map = ReadMapProjection(file, s.sph, s.map);
    const ReadResult main = ReadMainProcessing(file, s.sph, s.main);
    const ReadResult srgr = ReadSlantToGround(file, s.sph, s.srgr);
    if (grid == ReadResult::kDamaged || map == ReadResult::kDamaged ||
        main == ReadResult::kDamaged || srgr == ReadResult::kDamaged) {
        EnvisatMessage(kStrDamaged, false);
        return 0;
    }
    s.haveGrid = grid == ReadResult::kRead;
    s.haveMap = map == ReadResult::kRead;
    s.haveMain = main == ReadResult::kRead;
    s.haveSrgr = srgr == ReadResult::kRead;
    s.fullWidth = info.width;
    s.fullHeight = mds->recordCount;

    // The window, to the image's edges where the record leaves it open.
    const int64_t W = s.fullWidth, H = s.fullHeight;
    int64_t x0 = view ? view->iLeft : 0, y0 = view ? view->iTop : 0;
    int64_t w = view ? view->iWidth : 0, h = view ? view->iHeight : 0;
    if (w == 0) w = W - x0;
    if (h == 0) h = H - y0;
    const int ss = info.sampleSize;
    const int64_t recordSize = mds->recordSize;
    if (x0 < 0 || y0 < 0 || w < 1 || h < 1 || x0 + w > W || y0 + h > H ||
        kMdsRecordHeader + (x0 + w) * ss > recordSize) {
        EnvisatMessage(kStrWindow, false);
        return 0;
    }
    if (mds->offset <= 0 || mds->offset > file.i64Size() ||
        y0 + h > (file.i64Size() - mds->offset) / recordSize) {
        EnvisatMessage(kStrDamaged, false);
        return 0;
    }
    s.x0 = static_cast<int>(x0);
    s.y0 = static_cast<int>(y0);
    s.w = static_cast<int>(w);
    s.h = static_cast<int>(h);

    IncidenceGrid incidence;
    const bool canCalibrate = s.haveGrid && incidence.Build(s.granules);
    const bool sigma = choices.sigma && canCalibrate, gamma = choices.gamma && canCalibrate;
    if ((choices.sigma || choices.gamma) && !canCalibrate) EnvisatMessage(kStrNoGrid, false);
    if (!choices.source && !sigma && !gamma) return 0;

    char polarKey[32];
    std::snprintf(polarKey, sizeof polarKey, "MDS%d_TX_RX_POLAR", n);
    const OutputNames names = MakeOutputNames(outputPath, info.mdsCount, s.sph.Value(polarKey));
    float k = choices.factor[n - 1];
    if (k == 0) k = 1.0f;
    const bool linear = choices.linear != 0;
    const bool swap = s.sph.Value("DATA_TYPE") != "UBYTE";

    std::vector<Output> outputs;
    Output* src = nullptr;
    Output* sig = nullptr;
    Output* gam = nullptr;
    outputs.reserve(3);
    const auto add = [&](const std::string& path, int type) -> Output* {
        Output o{path, std::make_unique<CFileLayer>(progress)};
        if (!o.layer->Create(path.c_str(), s.w, s.h, type, kCreateMode, kCloseFlags))
            return nullptr;
        outputs.push_back(std::move(o));
        return &outputs.back();
    };
    if ((choices.source && !(src = add(names.source, info.pixelType))) ||
        (sigma && !(sig = add(names.sigma, 7))) || (gamma && !(gam = add(names.gamma, 7)))) {
        destroyAll(outputs);
        EnvisatMessage(kStrNoOutput, false);
        return 0;
    }

    try {
        if (progress) {
            char text[64];
            std::snprintf(text, sizeof text, "Import raster (MDS%d)", n);
            progress->SetText(text);
            progress->SetRange(0, s.h);
        }
        std::vector<uint8_t> rec(static_cast<size_t>(recordSize));
        std::vector<float> power, angle, sigmaRow, gammaRow;
        if (sig || gam) {
            power.resize(static_cast<size_t>(s.w));
            angle.resize(static_cast<size_t>(s.w));
            if (sig) sigmaRow.resize(static_cast<size_t>(s.w));
            if (gam) gammaRow.resize(static_cast<size_t>(s.w));
        }
        const size_t first = static_cast<size_t>(kMdsRecordHeader + x0 * ss);
        const size_t span = static_cast<size_t>(w * ss);
        for (int r = 0; r < s.h; ++r) {
            if (!file.bReadAt(mds->offset + (y0 + r) * recordSize, rec.data(), rec.size())) {
                destroyAll(outputs);
                EnvisatMessage(kStrDamaged, false);
                return 0;
            }
            uint8_t* px = rec.data() + first;
            if (swap)
                for (size_t b = 0; b + 1 < span; b += 2) std::swap(px[b], px[b + 1]);
            if (src) src->layer->WriteRow(px, 0, r, s.w, 1);
            if (sig || gam) {
                SamplePower(px, info.pixelType, s.w, power.data());
                incidence.InterpolateRow(angle.data(), s.w, static_cast<float>(x0),
                                         static_cast<float>(y0 + r), static_cast<float>(w));
                CalibrateRow(power.data(), angle.data(), s.w, k, linear,
                             sig ? sigmaRow.data() : nullptr, gam ? gammaRow.data() : nullptr);
                if (sig) sig->layer->WriteRow(reinterpret_cast<BYTE*>(sigmaRow.data()), 0, r, s.w, 1);
                if (gam) gam->layer->WriteRow(reinterpret_cast<BYTE*>(gammaRow.data()), 0, r, s.w, 1);
            }
            if (progress) progress->StepIt();
        }
        for (Output& o : outputs) {
            o.layer->Close();
            o.layer.reset();
        }
    } catch (CException* e) {
        e->Delete();
        if (progress) progress->DeleteOnClose();
        for (Output& o : outputs) {
            if (o.layer) {
                o.layer->DestroyLayer();
            } else {
                std::remove(o.path.c_str());
            }
        }
        return 0;
    }

    if (!GeocodingTagOf(s).size()) EnvisatMessage(kStrNoGeocoding, false);
    for (const Output& o : outputs) WriteAsarTags(o.path, s);
    return static_cast<int>(outputs.size());
}

}  // namespace envisat
