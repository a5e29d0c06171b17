// The conversion of one measurement data set of an ASAR product.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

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

// The records of a band of rows and, for the calibrated outputs, their samples' power and
// incidence angles.
struct Band {
    int first = 0, rows = 0;
    std::vector<uint8_t> records;
    std::vector<float> power, angle;
    uint8_t* Pixels(int i, int64_t recordSize, size_t first) {
        return records.data() + static_cast<size_t>(i) * static_cast<size_t>(recordSize) + first;
    }
    const uint8_t* Pixels(int i, int64_t recordSize, size_t first) const {
        return records.data() + static_cast<size_t>(i) * static_cast<size_t>(recordSize) + first;
    }
};

void SwapPairs(uint8_t* p, size_t bytes) {
    for (size_t b = 0; b + 1 < bytes; b += 2) {
        const uint8_t t = p[b];
        p[b] = p[b + 1];
        p[b + 1] = t;
    }
}

// The first exception of the tasks of a parallel loop, thrown again once the loop is over.
class TaskFault {
public:
    template <class F>
    void Run(F&& f) {
        try {
            f();
        } catch (CException* e) {
            Keep(e, nullptr);
        } catch (...) {
            Keep(nullptr, std::current_exception());
        }
    }
    void Rethrow() {
        if (m_mfc) throw m_mfc;
        if (m_other) std::rethrow_exception(m_other);
    }

private:
    void Keep(CException* e, std::exception_ptr other) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_mfc || m_other) {
            if (e) e->Delete();
            return;
        }
        m_mfc = e;
        m_other = other;
    }
    std::mutex m_lock;
    CException* m_mfc = nullptr;
    std::exception_ptr m_other;
};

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
        // Bands of records: while one task reads, swaps and prepares the next band, one task
        // per output writes the rows of the current band. Each output's rows reach its layer
        // in order from a single thread, which takes their running statistics itself.
        const int bandRows =
            static_cast<int>(std::clamp<int64_t>((int64_t{1} << 20) / recordSize, 1, 256));
        const size_t first = static_cast<size_t>(kMdsRecordHeader + x0 * ss);
        const size_t span = static_cast<size_t>(w * ss);
        const size_t cols = static_cast<size_t>(s.w);
        const bool calibrate = sig || gam;
        Band bands[2];
        for (Band& b : bands) {
            b.records.resize(static_cast<size_t>(bandRows) * static_cast<size_t>(recordSize));
            if (calibrate) {
                b.power.resize(static_cast<size_t>(bandRows) * cols);
                b.angle.resize(static_cast<size_t>(bandRows) * cols);
            }
        }
        std::vector<float> sigmaRow(sig ? cols : 0), gammaRow(gam ? cols : 0);
        // Reads rows r0 .. r0 + n - 1 of the window into b; false when the file fails.
        const auto load = [&](Band& b, int r0, int n) {
            b.first = r0;
            b.rows = n;
            if (n <= 0) return true;
            if (!file.bReadAt(mds->offset + (y0 + r0) * recordSize, b.records.data(),
                              static_cast<size_t>(n) * static_cast<size_t>(recordSize)))
                return false;
            for (int i = 0; i < n; ++i) {
                uint8_t* px = b.Pixels(i, recordSize, first);
                if (swap) SwapPairs(px, span);
                if (calibrate) {
                    SamplePower(px, info.pixelType, s.w, b.power.data() + size_t(i) * cols);
                    incidence.InterpolateRow(
                        b.angle.data() + size_t(i) * cols, s.w, static_cast<float>(x0),
                        static_cast<float>(y0 + r0 + i), static_cast<float>(w));
                }
            }
            return true;
        };
        // Task 0 reads the next band; tasks 1.. write the current one to their outputs.
        const auto write = [&](int task, const Band& b) {
            for (int i = 0; i < b.rows; ++i) {
                const int r = b.first + i;
                const float* power = calibrate ? b.power.data() + size_t(i) * cols : nullptr;
                const float* angle = calibrate ? b.angle.data() + size_t(i) * cols : nullptr;
                if (task == 1) {
                    src->layer->WriteRow(const_cast<uint8_t*>(b.Pixels(i, recordSize, first)), 0, r,
                                         s.w, 1);
                } else if (task == 2) {
                    CalibrateRow(power, angle, s.w, k, linear, sigmaRow.data(), nullptr);
                    sig->layer->WriteRow(reinterpret_cast<BYTE*>(sigmaRow.data()), 0, r, s.w, 1);
                } else {
                    CalibrateRow(power, angle, s.w, k, linear, nullptr, gammaRow.data());
                    gam->layer->WriteRow(reinterpret_cast<BYTE*>(gammaRow.data()), 0, r, s.w, 1);
                }
            }
        };
        int tasks[4] = {0};
        int taskCount = 1;
        if (src) tasks[taskCount++] = 1;
        if (sig) tasks[taskCount++] = 2;
        if (gam) tasks[taskCount++] = 3;
        if (!load(bands[0], 0, std::min(bandRows, s.h))) {
            destroyAll(outputs);
            EnvisatMessage(kStrDamaged, false);
            return 0;
        }
        for (int at = 0, cur = 0; at < s.h; at += bandRows, cur ^= 1) {
            const Band& now = bands[cur];
            const int next = at + bandRows;
            bool readOk = true;
            TaskFault fault;
#pragma omp parallel for num_threads(taskCount) schedule(static, 1)
            for (int t = 0; t < taskCount; ++t) {
                fault.Run([&] {
                    if (tasks[t] == 0)
                        readOk = load(bands[cur ^ 1], next, std::min(bandRows, s.h - next));
                    else
                        write(tasks[t], now);
                });
            }
            fault.Rethrow();
            if (progress)
                for (int i = 0; i < now.rows; ++i) progress->StepIt();
            if (!readOk) {
                destroyAll(outputs);
                EnvisatMessage(kStrDamaged, false);
                return 0;
            }
        }
        {
            TaskFault fault;
            const int n = static_cast<int>(outputs.size());
            // The outputs finish side by side; the progress, which serves one thread, follows
            // the first of them (its cancellation removes them all).
            for (int i = 1; i < n; ++i) outputs[size_t(i)].layer->ClearMeterInfo();
#pragma omp parallel for num_threads(n) schedule(static, 1)
            for (int i = 0; i < n; ++i)
                fault.Run([&] {
                    // Let go once closed: a fault of another output then removes this file by name.
                    outputs[size_t(i)].layer->Close();
                    outputs[size_t(i)].layer.reset();
                });
            fault.Rethrow();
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
