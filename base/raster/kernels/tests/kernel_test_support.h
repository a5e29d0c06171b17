/*
 * Converts between double and the component type behind a pixel type code, so that tests can write
 * and read any raster with one kind of value. Raster builds on these helpers and owns its pixel
 * memory together with a table of row addresses. RecordingMeter is handed to a kernel as its
 * progress reporter and keeps what it was told in public fields, which a test reads afterwards.
 */
#pragma once
// Rasters of any pixel type for kernel tests, and a progress reporter that records its calls
// and can cancel.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "NullMeter.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"

namespace kt {

// Stores one component of type C at p.
template <class C>
inline void PutComponent(unsigned char* p, double v) {
    // The fraction is dropped for integer types, so 44.9 is stored as 44 in a uint8_t. What
    // remains must fit C, because C++ leaves the conversion undefined otherwise.
    const C c = static_cast<C>(v);
    // Copying bytes puts no alignment demand on p.
    std::memcpy(p, &c, sizeof c);
}

// Writes one component only. For complex types the caller calls again with p moved by half a
// pixel; an unknown type writes nothing.
inline void PutComponentOfType(int type, unsigned char* p, double v) {
    switch (GetRDPTypeComponent(type)) {
        case 1:
            PutComponent<uint8_t>(p, v);
            break;
        case 2:
            PutComponent<int8_t>(p, v);
            break;
        case 3:
            PutComponent<uint16_t>(p, v);
            break;
        case 4:
            PutComponent<int16_t>(p, v);
            break;
        case 5:
            PutComponent<uint32_t>(p, v);
            break;
        case 6:
            PutComponent<int32_t>(p, v);
            break;
        case 7:
            PutComponent<float>(p, v);
            break;
        case 8:
            PutComponent<double>(p, v);
            break;
        default:
            break;
    }
}

template <class C>
inline double GetComponent(const unsigned char* p) {
    C c;
    std::memcpy(&c, p, sizeof c);
    return static_cast<double>(c);
}

// Each of these types converts to double without loss, so tests may compare the results exactly.
// An unknown type reads as 0.
inline double GetComponentOfType(int type, const unsigned char* p) {
    switch (GetRDPTypeComponent(type)) {
        case 1:
            return GetComponent<uint8_t>(p);
        case 2:
            return GetComponent<int8_t>(p);
        case 3:
            return GetComponent<uint16_t>(p);
        case 4:
            return GetComponent<int16_t>(p);
        case 5:
            return GetComponent<uint32_t>(p);
        case 6:
            return GetComponent<int32_t>(p);
        case 7:
            return GetComponent<float>(p);
        case 8:
            return GetComponent<double>(p);
        default:
            return 0;
    }
}

// Rows of `type` with a stride padded by a few bytes, so kernels must use the row table.
struct Raster {
    Raster(int t, int64_t w, int64_t h) : type(t), width(w), height(h) {
        bpp = GetSize(t);
        // Three 2-byte pixels, for example, give a stride of 3 * 2 + 8 = 14.
        stride = w * bpp + 8;
        // Pixels and padding start with a known nonzero byte, so a place that was never written
        // can be told from a zero result.
        bytes.assign(static_cast<size_t>(stride * h), 0xCD);
        // The rows point into bytes, which must therefore not be resized afterwards.
        for (int64_t y = 0; y < h; ++y) rows.push_back(bytes.data() + y * stride);
    }
    // Codes from 9 up hold two components of equal size, the real one first, so the imaginary part
    // starts at bpp / 2.
    bool Complex() const { return type >= 9; }
    unsigned char* At(int64_t x, int64_t y) { return rows[static_cast<size_t>(y)] + x * bpp; }
    void Set(int64_t x, int64_t y, double re, double im = 0) {
        unsigned char* p = At(x, y);
        PutComponentOfType(type, p, re);
        if (Complex()) PutComponentOfType(type, p + bpp / 2, im);
    }
    double Re(int64_t x, int64_t y) { return GetComponentOfType(type, At(x, y)); }
    double Im(int64_t x, int64_t y) {
        return Complex() ? GetComponentOfType(type, At(x, y) + bpp / 2) : 0;
    }

    int type;
    int64_t width, height;
    int bpp;
    int64_t stride;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> rows;
};

// Records range, positions and steps; throws the cancellation at the cancelAt-th StepIt.
class RecordingMeter : public NullMeter {
public:
    void SetText(const char* text) override {
        m_text = text ? text : "";
        texts.push_back(m_text);
    }
    void SetPos(int position) override {
        pos = position;
        positions.push_back(position);
    }
    void SetRange(uint64_t lower, uint64_t upper) override {
        // The casts select the int overload, so both forms are recorded and counted in one place.
        SetRange(static_cast<int>(lower), static_cast<int>(upper));
    }
    void SetRange(int lower, int upper) override {
        lo = lower;
        hi = upper;
        ++ranges;
    }
    void GetRange(int* lower, int* upper) override {
        *lower = lo;
        *upper = hi;
    }
    void GetPos(int* position) override { *position = pos; }
    int SetStep(int s) override {
        const int old = step;
        step = s;
        return old;
    }
    // Moves pos but adds nothing to positions, which lists SetPos calls only. The counters are
    // updated before the throw, so with cancelAt = 3 a test finds steps == 3 after the
    // cancellation. Zero turns cancelling off.
    void StepIt() override {
        ++steps;
        pos += step;
        if (cancelAt > 0 && steps >= cancelAt) AfxThrowRDPExcept(kRdpCancel);
    }
    CString GetText() override { return CString(m_text.c_str()); }
    int Max() override { return hi; }

    // Starts with a recognisable text, so a test can see whether it was changed or put back.
    std::string m_text = "before";
    std::vector<std::string> texts;
    std::vector<int> positions;
    int lo = 0, hi = 0, pos = 0, step = 10, steps = 0, ranges = 0, cancelAt = 0;
};

}  // namespace kt
