// Reader processes and the Product's readings through them.
#include "hdf5_reader.h"

#include <cstring>

#include "hdf5_internal.h"
#include "plat/file_checks.h"
#include "plat/process.h"

namespace h5prod {

namespace {

ReaderObserver g_observer;

// Frames: a kind byte and a 32-bit length, then that many bytes.
constexpr char kRowFrame = 'r', kAnswerFrame = 'a';
constexpr uint32_t kMaxFrame = uint32_t(1) << 30;
constexpr int kMaxBytesPerPixel = 32;

bool SendFrame(plat::ForkedCall::Answer& pipe, char kind, const void* head, size_t headSize,
               const void* body, size_t bodySize) {
    if (headSize + bodySize > kMaxFrame) return false;
    char frame[5];
    frame[0] = kind;
    const uint32_t length = static_cast<uint32_t>(headSize + bodySize);
    std::memcpy(frame + 1, &length, sizeof length);
    return pipe.Write(frame, sizeof frame) && (headSize == 0 || pipe.Write(head, headSize)) &&
           (bodySize == 0 || pipe.Write(body, bodySize));
}

class ChildCall : public ReaderCall {
public:
    explicit ChildCall(plat::ForkedCall::Answer& pipe) : m_pipe(pipe) {}
    const LocalProduct& Product() const override { return m_product; }
    bool SendRow(const uint8_t* row, int bytesPerPixel, int count) override {
        if (bytesPerPixel <= 0 || bytesPerPixel > kMaxBytesPerPixel || count < 0) return false;
        const int32_t head[2] = {bytesPerPixel, count};
        return SendFrame(m_pipe, kRowFrame, head, sizeof head, row,
                         static_cast<size_t>(bytesPerPixel) * static_cast<size_t>(count));
    }
    bool SendAnswer() {
        return SendFrame(m_pipe, kAnswerFrame, nullptr, 0, answer.Text().data(), answer.Text().size());
    }
    LocalProduct m_product;

private:
    plat::ForkedCall::Answer& m_pipe;
};

int ClampInt(uint64_t v) { return v > 0x7fffffff ? 0 : static_cast<int>(v); }

}  // namespace

void ObserveReaders(const ReaderObserver& observer) {
    g_observer = observer;
}

bool Unwire::Bytes(void* p, size_t n) {
    if (!ok_ || n > text_.size() - at_) return ok_ = false;
    if (n) std::memcpy(p, text_.data() + at_, n);
    at_ += n;
    return true;
}

bool Unwire::Int(int& v) {
    uint64_t u = 0;
    if (!U64(u)) return false;
    v = static_cast<int>(static_cast<int64_t>(u));
    return true;
}

bool Unwire::Str(std::string& s) {
    uint64_t n = 0;
    if (!U64(n) || n > text_.size() - at_) return ok_ = false;
    s.assign(text_, at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return true;
}

ReaderEnd RunReader(const std::string& path, const std::function<void(ReaderCall&)>& body,
                    std::string& answer, IExport* rows) {
    answer.clear();
    if (!plat::bRegularInput(path)) return ReaderEnd::kFailed;
    plat::ForkedCall call;
    const int rc = call.Start([&](plat::ForkedCall::Answer& pipe) {
        if (g_observer.started) g_observer.started();
        struct Finish {
            ~Finish() {
                if (g_observer.finished) g_observer.finished();
            }
        } finish;
        H5::Exception::dontPrint();
        // Checked again: what lies at the path may have changed since the caller looked.
        if (!plat::bRegularInput(path)) return;
        ChildCall child(pipe);
        try {
            child.m_product.file.openFile(path, H5F_ACC_RDONLY);
        } catch (const H5::Exception&) {
            return;
        }
        body(child);
        child.SendAnswer();
    });
    if (rc != plat::kOk) return ReaderEnd::kFailed;
    if (g_observer.stallLimitMs > 0) call.SetStallLimit(g_observer.stallLimitMs);
    // stopped: the reader was stopped here (a refused row or a bad frame); otherwise it ended
    // by itself, by its return or by a fault.
    bool answered = false, refused = false, stopped = false;
    std::string payload;
    for (;;) {
        char head[5];
        if (!call.Read(head, sizeof head)) break;
        uint32_t length = 0;
        std::memcpy(&length, head + 1, sizeof length);
        if (length > kMaxFrame) {
            stopped = true;
            break;
        }
        payload.resize(length);
        if (!call.Read(payload.data(), length)) break;
        if (head[0] == kAnswerFrame) {
            answer.swap(payload);
            answered = true;
            break;
        }
        int32_t shape[2] = {0, 0};
        if (head[0] == kRowFrame && length >= sizeof shape)
            std::memcpy(shape, payload.data(), sizeof shape);
        if (head[0] != kRowFrame || length < sizeof shape || shape[0] <= 0 ||
            shape[0] > kMaxBytesPerPixel || shape[1] < 0 ||
            length - sizeof shape != static_cast<size_t>(shape[0]) * static_cast<size_t>(shape[1])) {
            stopped = true;
            break;
        }
        if (!rows || !rows->PutRow(reinterpret_cast<const uint8_t*>(payload.data()) + sizeof shape,
                                   shape[0], shape[1])) {
            refused = stopped = true;
            break;
        }
    }
    const plat::ForkedCall::End end = call.Finish(stopped);
    if (!stopped && g_observer.ended) g_observer.ended(end.exitCode, end.signal);
    if (refused) return ReaderEnd::kRowRefused;
    return answered && end.Clean() ? ReaderEnd::kAnswered : ReaderEnd::kFailed;
}

// ---- the product's readings ---------------------------------------------------------

Product::Product(std::string path) : m_path(std::move(path)) {}
Product::~Product() = default;

std::shared_ptr<Product> Product::Open(const std::string& path) {
    std::string answer;
    const ReaderEnd end = RunReader(path, [](ReaderCall& c) {
        std::vector<hsize_t> d;
        const bool sized = c.Product().DatasetDims("/S01", "SBI", d) && d.size() >= 2;
        c.answer.U64(sized ? d[1] : 0);
        c.answer.U64(sized ? d[0] : 0);
    }, answer);
    if (end != ReaderEnd::kAnswered) return nullptr;
    Unwire in(answer);
    uint64_t columns = 0, rows = 0;
    if (!in.U64(columns) || !in.U64(rows)) return nullptr;
    std::shared_ptr<Product> p(new Product(path));
    p->m_width = ClampInt(columns);
    p->m_height = ClampInt(rows);
    return p;
}

int Product::Width() const { return m_width; }
int Product::Height() const { return m_height; }

bool Product::Extent(const std::string& group, const std::string& dataset, uint64_t& rows,
                     uint64_t& columns) const {
    std::string answer;
    if (RunReader(m_path, [&](ReaderCall& c) {
            std::vector<hsize_t> d;
            const bool ok = c.Product().DatasetDims(group, dataset, d) && d.size() >= 2 && d.size() <= 3;
            c.answer.U64(ok);
            c.answer.U64(ok ? d[0] : 0);
            c.answer.U64(ok ? d[1] : 0);
        }, answer) != ReaderEnd::kAnswered)
        return false;
    Unwire in(answer);
    uint64_t ok = 0;
    return in.U64(ok) && in.U64(rows) && in.U64(columns) && ok == 1;
}

bool Product::Preview(std::vector<uint8_t>& pixels, int& width, int& height) const {
    std::string answer;
    if (RunReader(m_path, [](ReaderCall& c) {
            std::vector<uint8_t> p;
            int w = 0, h = 0;
            const bool ok = c.Product().Preview(p, w, h);
            c.answer.U64(ok);
            c.answer.U64(static_cast<uint64_t>(w));
            c.answer.U64(static_cast<uint64_t>(h));
            c.answer.Str(std::string(p.begin(), p.end()));
        }, answer) != ReaderEnd::kAnswered)
        return false;
    Unwire in(answer);
    uint64_t ok = 0;
    int w = 0, h = 0;
    std::string p;
    if (!in.U64(ok) || !in.Int(w) || !in.Int(h) || !in.Str(p) || ok != 1 || w <= 0 || h <= 0 ||
        p.size() != Export_rgb::Stride(w) * static_cast<size_t>(h))
        return false;
    pixels.assign(p.begin(), p.end());
    width = w;
    height = h;
    return true;
}

std::vector<std::pair<std::string, std::string>> Product::TableRows(const Variant& v) const {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string answer;
    if (RunReader(m_path, [&](ReaderCall& c) {
            const auto table = c.Product().TableRows(v);
            c.answer.U64(table.size());
            for (const auto& [name, value] : table) {
                c.answer.Str(name);
                c.answer.Str(value);
            }
        }, answer) != ReaderEnd::kAnswered)
        return rows;
    Unwire in(answer);
    uint64_t n = 0;
    if (!in.U64(n)) return rows;
    for (uint64_t i = 0; i < n; ++i) {
        std::string name, value;
        if (!in.Str(name) || !in.Str(value)) return {};
        rows.emplace_back(std::move(name), std::move(value));
    }
    return rows;
}

int Product::LayerCount() const {
    std::string answer;
    if (RunReader(m_path, [](ReaderCall& c) { c.answer.U64(static_cast<uint64_t>(c.Product().LayerCount())); },
                  answer) != ReaderEnd::kAnswered)
        return 0;
    Unwire in(answer);
    int n = 0;
    return in.Int(n) ? n : 0;
}

std::vector<UnitRecipe> Product::Units(const std::string& outputPath) const {
    std::vector<UnitRecipe> units;
    std::string answer;
    if (RunReader(m_path, [&](ReaderCall& c) {
            const auto list = c.Product().Units(outputPath);
            c.answer.U64(list.size());
            for (const UnitRecipe& u : list) {
                c.answer.Str(u.name);
                c.answer.U64(u.checked);
                c.answer.Str(u.file);
                c.answer.Str(u.layerGroup);
                c.answer.Str(u.dataset);
            }
        }, answer) != ReaderEnd::kAnswered)
        return units;
    Unwire in(answer);
    uint64_t n = 0;
    if (!in.U64(n)) return units;
    for (uint64_t i = 0; i < n; ++i) {
        UnitRecipe u;
        uint64_t checked = 0;
        if (!in.Str(u.name) || !in.U64(checked) || !in.Str(u.file) || !in.Str(u.layerGroup) ||
            !in.Str(u.dataset))
            return {};
        u.checked = checked != 0;
        units.push_back(std::move(u));
    }
    return units;
}

namespace {

// The tree as the reader walks it: every item with its depth below the root, in order.
struct TreeRecorder : ITree_item {
    Wire* out;
    uint64_t depth;
    uint64_t* count;
    TreeRecorder(Wire* o, uint64_t d, uint64_t* c) : out(o), depth(d), count(c) {}
    std::unique_ptr<ITree_item> AddChild(const std::string& text) override {
        out->U64(depth);
        out->Str(text);
        ++*count;
        return std::make_unique<TreeRecorder>(out, depth + 1, count);
    }
};

}  // namespace

void Product::FillTree(ITree_item& root, const Variant& v) const {
    std::string answer;
    if (RunReader(m_path, [&](ReaderCall& c) {
            Wire items;
            uint64_t count = 0;
            TreeRecorder top(&items, 0, &count);
            c.Product().FillTree(top, v);
            c.answer.U64(count);
            c.answer.Bytes(items.Text().data(), items.Text().size());
        }, answer) != ReaderEnd::kAnswered)
        return;
    Unwire in(answer);
    uint64_t n = 0;
    if (!in.U64(n)) return;
    // path[d] is the item that takes the children of depth d; null below an item not added.
    std::vector<std::unique_ptr<ITree_item>> path;
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t depth = 0;
        std::string text;
        if (!in.U64(depth) || !in.Str(text) || depth > path.size()) return;
        path.resize(static_cast<size_t>(depth));
        ITree_item* parent = depth == 0 ? &root : path.back().get();
        path.push_back(parent ? parent->AddChild(text) : nullptr);
    }
}

bool Product::ReadRows(const std::string& group, const std::string& dataset, Window window,
                       IExport& sink, std::string* error) const {
    struct Send : IExport {
        ReaderCall* call = nullptr;
        bool PutRow(const uint8_t* row, int bytesPerPixel, int count) override {
            return call->SendRow(row, bytesPerPixel, count);
        }
    };
    std::string answer;
    const ReaderEnd end = RunReader(m_path, [&](ReaderCall& c) {
        Send send;
        send.call = &c;
        std::string why;
        const bool ok = c.Product().ReadRows(group, dataset, window, send, &why);
        c.answer.U64(ok);
        c.answer.Str(why);
    }, answer, &sink);
    if (end == ReaderEnd::kRowRefused) {
        if (error) *error = "the rows could not be written";
        return false;
    }
    Unwire in(answer);
    uint64_t ok = 0;
    std::string why;
    if (end != ReaderEnd::kAnswered || !in.U64(ok) || !in.Str(why)) {
        if (error) *error = kReaderFailed;
        return false;
    }
    if (ok != 1 && error) *error = why;
    return ok == 1;
}

}  // namespace h5prod
