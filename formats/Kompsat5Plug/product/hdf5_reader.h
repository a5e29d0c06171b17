#pragma once
// Reader processes. Every reading of a product file runs in a forked copy of the process
// (plat::ForkedCall) that opens the file afresh: a fault of the HDF5 library on a damaged
// file ends that copy only, and no state of the library (its free lists, the heap it leaves,
// its caches) carries from one product or reading to the next, since each copy starts from
// the caller's state, in which the library never read a product. The copy sends its answer,
// and rows when asked, through the pipe in frames; the caller checks every frame's size.
#include <cstdint>
#include <functional>
#include <string>

#include "Hdf5Product.h"

namespace h5prod {

struct LocalProduct;

// The reason given when a reader process ended without its answer.
constexpr char kReaderFailed[] = "the HDF5 library failed on this file";

// Answer bytes, written in the reader and read back in the same order by the caller.
class Wire {
public:
    void U64(uint64_t v) { Bytes(&v, sizeof v); }
    void Str(const std::string& s) {
        U64(s.size());
        text_ += s;
    }
    void Bytes(const void* p, size_t n) { text_.append(static_cast<const char*>(p), n); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Reads an answer; every read past its end fails and leaves the reader failed.
class Unwire {
public:
    explicit Unwire(const std::string& text) : text_(text) {}
    bool U64(uint64_t& v) { return Bytes(&v, sizeof v); }
    bool Int(int& v);
    bool Str(std::string& s);
    bool Bytes(void* p, size_t n);
    bool Ok() const { return ok_; }

private:
    const std::string& text_;
    size_t at_ = 0;
    bool ok_ = true;
};

// What a body has in the reader process: the open file, the answer and the rows it sends.
class ReaderCall {
public:
    virtual ~ReaderCall() = default;
    virtual const LocalProduct& Product() const = 0;
    // False once the caller takes no more rows.
    virtual bool SendRow(const uint8_t* row, int bytesPerPixel, int count) = 0;
    Wire answer;
};

enum class ReaderEnd {
    kAnswered,     // the body ran to its end; answer holds what it wrote
    kRowRefused,   // rows refused a row: the reader was ended
    kFailed,       // the file could not be opened, or the reader died or sent a bad frame
};

// Runs body in a reader process over the product file at path (a regular file only); rows it
// sends go to rows, in order. A cancellation thrown by rows ends the reader and is passed on.
ReaderEnd RunReader(const std::string& path, const std::function<void(ReaderCall&)>& body,
                    std::string& answer, IExport* rows = nullptr);

}  // namespace h5prod
