// The conversion of one measurement data set of an ASAR product.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include <omp.h>

#include "AsarConvert.h"
#include "AsarScene.h"
#include "CreateViewStruct.h"
#include "EnvisatProduct.h"
#include "EnvisatStrings.h"
#include "FileLayer.h"
#include "InstructionSets.h"
#include "MeterInfo.h"
#include "RDPFormat.h"

namespace envisat {

namespace {

constexpr DWORD kCreateMode = 273;
constexpr DWORD kCloseFlags = 7;

// Positions past the end of the text read as '_', so a short or empty text still gives a usable
// character. The cast to unsigned char comes first because isalnum is undefined for negative char
// values.
char markChar(const std::string& text, size_t i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '_';
    return std::isalnum(c) ? static_cast<char>(c) : '_';
}

// One output raster. The layer pointer is released once the file is closed, while the path stays,
// so that a later failure can still remove the closed file by name.
struct Output {
    std::string path;
    std::unique_ptr<CFileLayer> layer;
};

void destroyAll(std::vector<Output>& outputs) {
    for (Output& o : outputs)
        if (o.layer) o.layer->DestroyLayer();
}

// The records of a band of rows and, for the calibrated outputs, their samples' power and
// the sine and cosine of their incidence angles (the cosine for gamma only).
struct Band {
    // first counts rows from the window's top, not the image's. rows can be smaller than the
    // buffers' capacity in the last band.
    int first = 0, rows = 0;
    std::vector<uint8_t> records;
    std::vector<float> power, sine, cosine;
    // i counts rows inside the band; the parameter first is a byte offset within a record and
    // hides the member of the same name.
    uint8_t* Pixels(int i, int64_t recordSize, size_t first) {
        return records.data() + static_cast<size_t>(i) * static_cast<size_t>(recordSize) + first;
    }
    const uint8_t* Pixels(int i, int64_t recordSize, size_t first) const {
        return records.data() + static_cast<size_t>(i) * static_cast<size_t>(recordSize) + first;
    }
};

// Exchanges the bytes of each 2-byte component, so 0x1234 becomes 0x3412; a complex sample is
// simply two components. An odd last byte is left alone. The copies through memcpy are needed
// because the pixels start at an odd offset (17 bytes plus whole samples), where a uint16_t may
// not be accessed directly.
void SwapPairs(uint8_t* p, size_t bytes) {
    for (size_t b = 0; b + 1 < bytes; b += 2) {
        uint16_t v;
        std::memcpy(&v, p + b, 2);
        v = static_cast<uint16_t>(v << 8 | v >> 8);
        std::memcpy(p + b, &v, 2);
    }
}

// The first exception of the tasks of a parallel loop, thrown again once the loop is over.
class TaskFault {
public:
    // False when f threw.
    template <class F>
    bool Run(F&& f) {
        // An exception must not leave an OpenMP region, so it is caught here on the thread that
        // threw it. MFC exceptions travel as pointers that somebody must delete, hence their own
        // branch.
        try {
            f();
            return true;
        } catch (CException* e) {
            Keep(e, nullptr);
        } catch (...) {
            Keep(nullptr, std::current_exception());
        }
        return false;
    }
    // To be called after the parallel region, when no task can still call Keep. An MFC exception
    // passes to the catcher, which must delete it; without a fault this does nothing.
    void Rethrow() {
        if (m_mfc) throw m_mfc;
        if (m_other) std::rethrow_exception(m_other);
    }

private:
    // Tasks can fail at the same time, so the lock decides which fault is the first. A later MFC
    // exception is deleted here, since nothing else would hold its pointer.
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

// One object for the whole module, made on the first call. Callers get a reference, so what one of
// them changes is seen by the next.
NoughtChoices& ModuleNoughtChoices() {
    static NoughtChoices choices;
    return choices;
}

std::string InsertMark(const std::string& path, const std::string& mark) {
    const size_t slash = path.find_last_of("/\\");
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    // A dot counts as the start of an extension only after the last separator: "d/scene.rdp" with
    // "(sigma)" gives "d/scene(sigma).rdp", while "a.b/scene" gets the mark at its end.
    const size_t dot = path.find_last_of('.');
    const size_t at = dot == std::string::npos || dot < name ? path.size() : dot;
    return path.substr(0, at) + mark + path.substr(at);
}

OutputNames MakeOutputNames(const std::string& path, int mdsCount, const std::string& polar) {
    OutputNames n;
    if (mdsCount == 2) {
        // Characters 0 and 2 skip the separator: "H/V" gives "HV", and "out.rdp" becomes
        // "out(HV).rdp" and "out(HV_sigma).rdp". An empty polarization gives "__". With two data
        // sets even the source name is marked, so that the conversions of differently polarized
        // sets to one path stay apart.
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

namespace {

// Power of count samples of T, parts parts each (1 real, 2 complex).
template <class T, int parts>
void PowerOf(const uint8_t* s, int count, float* power) {
    // The samples may be unaligned, hence memcpy. The squares are taken in float, so large 16-bit
    // values cannot overflow an integer; the complex sample (3, -4) gives 25. The index parts - 1
    // stays valid for real samples, where the imaginary part is 0.
    for (int i = 0; i < count; ++i) {
        T v[parts];
        std::memcpy(v, s + sizeof v * static_cast<size_t>(i), sizeof v);
        const float re = v[0], im = parts == 2 ? static_cast<float>(v[parts - 1]) : 0.0f;
        power[i] = re * re + im * im;
    }
}

}  // namespace

// Two-byte types must already be in host order. Types from 11 on are the complex forms of type -
// 10. An unknown type gives zero power, and the max keeps a negative count from making a reversed
// range.
void SamplePower(const uint8_t* s, int type, int count, float* power) {
    switch (type) {
        case 1: return PowerOf<uint8_t, 1>(s, count, power);
        case 2: return PowerOf<int8_t, 1>(s, count, power);
        case 3: return PowerOf<uint16_t, 1>(s, count, power);
        case 4: return PowerOf<int16_t, 1>(s, count, power);
        case 11: return PowerOf<uint8_t, 2>(s, count, power);
        case 12: return PowerOf<int8_t, 2>(s, count, power);
        case 13: return PowerOf<uint16_t, 2>(s, count, power);
        case 14: return PowerOf<int16_t, 2>(s, count, power);
        default: std::fill(power, power + std::max(count, 0), 0.0f);
    }
}

// Works in stages: headers and annotation are read and checked, the window is fixed, the outputs
// are created, bands of rows pass through reader, preparation and writer roles, the layers are
// closed, and the tags are written last. Returns the number of rasters written, 0 when refused or
// failed. The checks come before the first Create, so a refusal there leaves no file behind.
int AsarToRdp(const char* outputPath, const char* inputPath, int n, const CreateViewStruct* view,
              const NoughtChoices& choices, CMeterInfoBase* progress) {
    // n must be 1 or 2 because it also indexes the two calibration factors as n - 1.
    if (!outputPath || !*outputPath || !inputPath || !*inputPath || (n != 1 && n != 2)) return 0;
    RDPFileSource file(inputPath);
    if (!file.bIsOpen()) return 0;
    AsarScene s;
    EnvisatFileInfo info;
    if (!ReadN1Headers(file, s.mph, s.sph) || !AsarInfoFromHeaders(s.sph, info)) {
        EnvisatMessage(kStrDamaged, false);
        return 0;
    }
    // A data set with size 0 counts as absent and ends the conversion without a message.
    const asaDsd* mds = s.sph.PresentDsd("MDS" + std::to_string(n));
    if (!mds) return 0;
    const ReadResult grid = ReadGeolocationGrid(file, s.sph, s.granules);
    const ReadResult map = ReadMapProjection(file, s.sph, s.map);
    const ReadResult main = ReadMainProcessing(file, s.sph, s.main);
    const ReadResult srgr = ReadSlantToGround(file, s.sph, s.srgr);
    // An absent annotation set is accepted and only clears its flag below, which limits
    // calibration and tags; a damaged one refuses the whole product.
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
    // The height is the record count of the chosen data set, whereas info.height describes MDS1.
    s.fullHeight = mds->recordCount;

    // The window, to the image's edges where the record leaves it open.
    const int64_t W = s.fullWidth, H = s.fullHeight;
    // 64-bit arithmetic keeps sums such as x0 + w from overflowing before they are checked.
    int64_t x0 = view ? view->iLeft : 0, y0 = view ? view->iTop : 0;
    int64_t w = view ? view->iWidth : 0, h = view ? view->iHeight : 0;
    // An open size runs from the offset to the edge: with W = 8000 and x0 = 1000, w becomes 7000.
    // An offset at or past the edge leaves w below 1, which is refused below.
    if (w == 0) w = W - x0;
    if (h == 0) h = H - y0;
    const int ss = info.sampleSize;
    const int64_t recordSize = mds->recordSize;
    // The last condition keeps the window's right edge inside a record, counting its 17-byte
    // header: 100 columns of 2 bytes need records of at least 217 bytes. It also guarantees a
    // positive recordSize for the divisions that follow.
    if (x0 < 0 || y0 < 0 || w < 1 || h < 1 || x0 + w > W || y0 + h > H ||
        kMdsRecordHeader + (x0 + w) * ss > recordSize) {
        EnvisatMessage(kStrWindow, false);
        return 0;
    }
    // Dividing the bytes left by the record size gives the whole records the file really holds,
    // without a product that could overflow. With 10000 bytes, offset 1000 and records of 400, 22
    // rows are available whatever the header says.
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
    // Calibration needs incidence angles, which come from the geolocation grid. Without them the
    // user is told, and the source image is still converted if it was chosen.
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
    // Every type other than UBYTE has 2-byte components, stored big-endian, so those are the ones
    // to swap.
    const bool swap = s.sph.Value("DATA_TYPE") != "UBYTE";

    std::vector<Output> outputs;
    Output* src = nullptr;
    Output* sig = nullptr;
    Output* gam = nullptr;
    // add returns pointers into this vector. The reservation covers the at most three outputs;
    // without it a later push_back could move the elements and leave src or sig dangling.
    outputs.reserve(3);
    const auto add = [&](const std::string& path, int type) -> Output* {
        Output o{path, std::make_unique<CFileLayer>(progress)};
        // A layer that fails to create never enters outputs, so the cleanup below touches only
        // those created before it.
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
        // Bands of records in a ring of kSlots: one role reads and swaps the bands in order;
        // for the calibrated outputs kPreps roles take the bands in turn and prepare their
        // power and trigonometry; one role per output writes them. A writer follows the
        // reader (and the preparation), and the reader waits for the slot's band to be
        // written by every writer. Each output's rows reach its layer in order from a single
        // thread, which takes their running statistics itself; the calling thread reads and
        // steps the progress.
        constexpr int kSlots = 4, kPreps = 2;
        // A band holds about 1 MiB of records, between 1 and 256 rows. Records of 16017 bytes give
        // 1048576 / 16017 = 65 rows; a record above 1 MiB still gives 1.
        const int bandRows =
            static_cast<int>(std::clamp<int64_t>((int64_t{1} << 20) / recordSize, 1, 256));
        // Rounded up, so the last band may be short: 1000 rows in bands of 65 make 16 bands, the
        // last with 25 rows.
        const int bandCount = (s.h + bandRows - 1) / bandRows;
        const size_t first = static_cast<size_t>(kMdsRecordHeader + x0 * ss);
        const size_t span = static_cast<size_t>(w * ss);
        const size_t cols = static_cast<size_t>(s.w);
        const bool calibrate = sig || gam;
        Band bands[kSlots];
        for (Band& b : bands) {
            // Each slot is sized once for a full band and reused, so the roles do not allocate for
            // every band.
            b.records.resize(static_cast<size_t>(bandRows) * static_cast<size_t>(recordSize));
            if (calibrate) {
                b.power.resize(static_cast<size_t>(bandRows) * cols);
                b.sine.resize(static_cast<size_t>(bandRows) * cols);
                if (gam) b.cosine.resize(static_cast<size_t>(bandRows) * cols);
            }
        }
        // Each of these rows belongs to a single writer role, so the writers can fill them at the
        // same time without a lock.
        std::vector<float> sigmaRow(sig ? cols : 0), gammaRow(gam ? cols : 0);
        // The window's columns among the tie points, the same for every line.
        const IncidenceGrid::Placement columns =
            calibrate ? incidence.PlaceColumns(s.w, static_cast<float>(x0), static_cast<float>(w))
                      : IncidenceGrid::Placement{};
        // One angle row per preparation role, since both roles may be interpolating at once.
        std::vector<float> angleRows[kPreps];
        for (std::vector<float>& a : angleRows) a.resize(calibrate ? cols : 0);
        // Reads band `band` into its slot; false when the file fails.
        const auto load = [&](int band) {
            Band& b = bands[band % kSlots];
            // Here n is the number of rows in this band and hides the data set number.
            const int r0 = band * bandRows, n = std::min(bandRows, s.h - r0);
            b.first = r0;
            b.rows = n;
            if (!file.bReadAt(mds->offset + (y0 + r0) * recordSize, b.records.data(),
                              static_cast<size_t>(n) * static_cast<size_t>(recordSize)))
                return false;
            // Only the window's samples are swapped; record headers and columns outside the window
            // stay as read.
            if (swap)
                for (int i = 0; i < n; ++i) SwapPairs(b.Pixels(i, recordSize, first), span);
            return true;
        };
        // The power, sine and cosine of a band read, by preparation role p.
        const auto prepare = [&](int band, int p) {
            Band& b = bands[band % kSlots];
            float* angle = angleRows[p].data();
            for (int i = 0; i < b.rows; ++i) {
                const size_t at = size_t(i) * cols;
                SamplePower(b.Pixels(i, recordSize, first), info.pixelType, s.w,
                            b.power.data() + at);
                // The line is counted in the full image, hence y0 is added: the grid's tie points
                // describe the whole product, not the window.
                incidence.InterpolateRow(angle, columns, static_cast<float>(y0 + b.first + i));
                IncidenceTrig(angle, s.w, b.sine.data() + at, gam ? b.cosine.data() + at : nullptr);
            }
        };
        const auto write = [&](int task, const Band& b) {
            for (int i = 0; i < b.rows; ++i) {
                const int r = b.first + i;
                const size_t at = size_t(i) * cols;
                const float* power = calibrate ? b.power.data() + at : nullptr;
                const float* sine = calibrate ? b.sine.data() + at : nullptr;
                const float* cosine = gam ? b.cosine.data() + at : nullptr;
                if (task == 1) {
                    // The layer takes a non-const pointer into the band itself, without a copy.
                    // With calibration on, this writer too waits until the band is prepared, so no
                    // preparation role is still reading these bytes.
                    src->layer->WriteRow(const_cast<uint8_t*>(b.Pixels(i, recordSize, first)), 0, r,
                                         s.w, 1);
                } else if (task == 2) {
                    CalibrateTrigRow(power, sine, nullptr, s.w, k, linear, sigmaRow.data(), nullptr);
                    sig->layer->WriteRow(reinterpret_cast<BYTE*>(sigmaRow.data()), 0, r, s.w, 1);
                } else {
                    CalibrateTrigRow(power, sine, cosine, s.w, k, linear, nullptr, gammaRow.data());
                    gam->layer->WriteRow(reinterpret_cast<BYTE*>(gammaRow.data()), 0, r, s.w, 1);
                }
            }
        };
        // Role 0 reads; then the preparations (their parity p takes bands p, p + kPreps ...);
        // then the writers (task 1 source, 2 sigma, 3 gamma).
        enum Kind { kRead, kPrepare, kWrite };
        struct Role {
            Kind kind;
            int task;
        };
        Role roles[1 + kPreps + 3];
        int roleCount = 0;
        // The order is relied on below: the reader must be role 0 and the preparations roles 1 to
        // kPreps, because prepared() and the tests for r == 0 index them directly.
        roles[roleCount++] = {kRead, 0};
        if (calibrate)
            for (int p = 0; p < kPreps; ++p) roles[roleCount++] = {kPrepare, p};
        if (src) roles[roleCount++] = {kWrite, 1};
        if (sig) roles[roleCount++] = {kWrite, 2};
        if (gam) roles[roleCount++] = {kWrite, 3};
        // Bands each role has finished (read; prepared of its parity; written), and the
        // bands whose progress was stepped (role 0).
        int done[1 + kPreps + 3] = {0};
        int stepped = 0;
        bool stop = false, readOk = true;
        std::mutex lock;
        std::condition_variable changed;
        TaskFault fault;
        const auto written = [&] {
            // The slowest writer decides, since a slot may be refilled only when no writer needs
            // it any more. There is at least one writer, as a run without outputs has already
            // returned.
            int least = bandCount;
            for (int r = 0; r < roleCount; ++r)
                if (roles[r].kind == kWrite) least = std::min(least, done[r]);
            return least;
        };
        const auto prepared = [&](int band) {
            // Band 5 belongs to parity 1 and is that role's third band (1, 3, 5), so it is ready
            // once done[2] exceeds 5 / 2 = 2.
            return !calibrate || band / kPreps < done[1 + band % kPreps];
        };
        // The next band of role r.
        const auto next = [&](int r) {
            // A preparation role of parity 1 that has finished 2 bands (1 and 3) goes on with 2 *
            // 2 + 1 = 5.
            return roles[r].kind == kPrepare ? kPreps * done[r] + roles[r].task : done[r];
        };
        // The loop of thread t of `threads`: the roles r with r % threads == t.
        const auto work = [&](int t, int threads) {
            // The lock guards done, stepped, stop and readOk. It is held while a job is chosen and
            // recorded, and released while the job runs. As a role belongs to one thread only, its
            // bands are handled in order.
            std::unique_lock<std::mutex> hold(lock);
            for (;;) {
                if (stop) return;
                int role = -1;
                bool step = false, left = false;
                for (int r = t; r < roleCount && role < 0; r += threads) {
                    const int b = next(r);
                    // left tells whether this thread still has anything to do, now or later. For
                    // role 0 that includes progress steps for bands already read but not yet
                    // written everywhere.
                    left = left || b < bandCount || (r == 0 && stepped < bandCount);
                    if (b >= bandCount && !(r == 0 && stepped < written())) continue;
                    switch (roles[r].kind) {
                        case kRead:
                            // Due progress steps go before further reading. Reading band b
                            // overwrites the slot of band b - 4, so that one must be written
                            // first: bands 0 to 3 can be read at once, band 4 only when band 0 is
                            // written.
                            if (stepped < written())
                                role = 0, step = true;
                            else if (b - kSlots < written())
                                role = 0;
                            break;
                        case kPrepare:
                            if (b < done[0]) role = r;
                            break;
                        case kWrite:
                            if (b < done[0] && prepared(b)) role = r;
                            break;
                    }
                }
                if (role < 0) {
                    // With nothing runnable the thread ends if its roles are finished, else it
                    // sleeps. The choice and the wait share one lock, so a change made in between
                    // cannot be missed.
                    if (!left) return;
                    changed.wait(hold);
                    continue;
                }
                // Taken while the lock is still held, because next() reads the shared counters.
                const int band = step ? stepped : next(role);
                hold.unlock();
                bool ok = true;
                const bool ran = fault.Run([&] {
                    // One step per row, fewer for a short last band, so the steps add up to the
                    // range of s.h set above. Role 0 falls to thread 0, the calling thread, so the
                    // progress is stepped from there alone.
                    if (step)
                        for (int i = std::min(bandRows, s.h - band * bandRows); i > 0; --i)
                            progress->StepIt();
                    else if (roles[role].kind == kRead)
                        ok = load(band);
                    else if (roles[role].kind == kPrepare)
                        prepare(band, roles[role].task);
                    else
                        write(roles[role].task, bands[band % kSlots]);
                });
                hold.lock();
                if (!ran || !ok) {
                    // The other threads see stop when they next take the lock and leave; jobs
                    // already running finish first. ok stays true when the job threw, so readOk
                    // turns false only for a failed read.
                    stop = true;
                    readOk = ok;
                } else if (step) {
                    ++stepped;
                } else {
                    ++done[role];
                }
                // All are woken because the threads wait for different conditions: data read, data
                // prepared, or a slot set free.
                changed.notify_all();
            }
        };
        // The progress is not stepped when there is none.
        if (!progress) stepped = bandCount;
        // More threads than roles would have nothing to do. A single thread also works, taking all
        // the roles in turn.
        const int threads = std::max(1, std::min(roleCount, iGetMaxThreads()));
#pragma omp parallel num_threads(threads)
        // The team's real size is passed, since OpenMP may grant fewer threads than requested.
        // Dividing the roles by the requested number would leave some without a thread, and the
        // others would wait for them forever.
        work(omp_get_thread_num(), omp_get_num_threads());
        // Comes before the readOk test, so an exception goes to the handler below and not to the
        // damaged-product message.
        fault.Rethrow();
        if (!readOk) {
            destroyAll(outputs);
            EnvisatMessage(kStrDamaged, false);
            return 0;
        }
        {
            TaskFault fault;
            // Here n is the number of outputs, which is also the number of threads: each closes
            // one file.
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
        // Outputs still open are destroyed through their layer, those already closed are removed
        // by path, so one failure takes back the whole set.
        for (Output& o : outputs) {
            if (o.layer) {
                o.layer->DestroyLayer();
            } else {
                std::remove(o.path.c_str());
            }
        }
        return 0;
    }

    // This message is only information: the rasters are kept and the remaining tags are still
    // written.
    if (!GeocodingTagOf(s).size()) EnvisatMessage(kStrNoGeocoding, false);
    // The tags go in by path, after every layer has been closed and released above.
    for (const Output& o : outputs) WriteAsarTags(o.path, s);
    return static_cast<int>(outputs.size());
}

}  // namespace envisat
