// Pixel type codes: sizes, components, names; phases, rounding and strided byte moves.
#include "plat/resources.h"
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "PhaseKernels.h"
#include "PixelTypeTraits.h"
#include "RDPPixelTypes.h"

namespace {

// Short names indexed by code - 1, codes 1-17.
constexpr const char* kShortNames[17] = {
    "uint8_t", "int8_t",  "uint16_t", "int16_t",  "uint32_t", "int32_t",
    "float",   "double",  "CFLOAT32", "CFLOAT64", "CUINT8",   "CSINT8",
    "CUINT16", "CSINT16", "CUINT32",  "CSINT32",  "RGB",
};

// Guards the lookup in kShortNames: a code that passes gives an index type - 1 of 0 to 16.
constexpr bool Known(int type) {
    return type >= 1 && type <= 17;
}

constexpr int kLangEnglish = 1033;
constexpr int kLangRussian = 1049;

// Texts of ids 353-370 in id order.
constexpr const char* kEnglish[18] = {
    "unsigned integer, 8 bit",
    "signed integer, 8 bit",
    "unsigned integer, 16 bit",
    "signed integer, 16 bit",
    "unsigned integer, 32 bit",
    "signed integer, 32 bit",
    "float, 32 bit",
    "float, 64 bit",
    "complex unsigned integer, 2x8 bit",
    "complex signed integer, 2x8 bit",
    "complex. unsigned integer, 2x16 bit",
    "complex. signed integer, 2x16 bit",
    "complex unsigned integer, 2x32 bit",
    "complex signed integer, 2x32 bit",
    "complex float, 2x32 bit",
    "complex float, 2x64 bit",
    "True Color",
    "undefined...",
};

// Row for row with kEnglish, since PixelTypeString uses one index for both: an entry added or
// moved in one table must be added or moved in the other.
constexpr const char* kRussian[18] = {
    "беззнаковое целое, 8 бит",
    "знаковое целое, 8 бит",
    "беззнаковое целое, 16 бит",
    "знаковое целое, 16 бит",
    "беззнаковое целое, 32 бита",
    "знаковое целое, 32 бита",
    "вещественное, 32 бита",
    "вещественное, 64 бита",
    "комплексное беззнаковое целое, 2x8 бит",
    "комплексное знаковое целое, 2x8 бит",
    "комплексное беззнаковое целое, 2x16 бит",
    "комплексное знаковое целое, 2x16 бит",
    "комплексное беззнаковое целое, 2x32 бита",
    "комплексное знаковое целое, 2x32 бита",
    "комплексное вещественное, 2x32 бита",
    "комплексное вещественное, 2x64 бита",
    "Полноцветное",
    "не определён...",
};

// String id of a code: codes 1-8 are 353-360, the complex float codes 9 and 10 are 367 and
// 368, the complex integer codes 11-16 are 361-366, RGB 369; others 370.
unsigned StringId(int type) {
    // The texts list the complex integers before the complex floats, the codes the other way
    // round, hence a separate offset per range: code 9 gives 367 and code 11 gives 361.
    if (type >= 1 && type <= 8) return 352 + type;
    if (type == 9 || type == 10) return 358 + type;
    if (type >= 11 && type <= 16) return 350 + type;
    if (type == 17) return 369;
    return kPixelTypeStringUndefined;
}

// The phase of the component type's rule (PhaseKernels.h).
inline double ArgD(double re, double im) {
    // Integer parts of up to 32 bits arrive here exactly, as a double holds 53 significant bits.
    return phase::Double(re, im);
}

// R is a signed integer type: for an unsigned one lo and hi would both be 0 and no sum would pass.
template <class R>
inline R Trunc(double sum) {
    // The range of R as doubles, its upper power of two excluded.
    constexpr double lo = static_cast<double>(std::numeric_limits<R>::min());
    // Negating the minimum gives the exact power of two; the maximum of int64_t has no exact
    // double and would round up to it.
    constexpr double hi = -lo;
    // NaN fails both comparisons, so the cast, undefined for values that don't fit, is not
    // reached.
    if (sum >= lo && sum < hi) return static_cast<R>(sum);
    // NaN and sums outside the range.
    return std::numeric_limits<R>::min();
}

template <class R>
inline R RoundHalfAway(double x) {
    // The half takes the sign of x before truncation toward zero: 2.5 becomes 3.0 and gives 3,
    // -2.5 becomes -3.0 and gives -3.
    return Trunc<R>(x + (x < 0 ? -0.5 : 0.5));
}

}  // namespace

int GetSize(int type) {
    return pixtype::BytesPerPixel(type);
}
int GetRDPTypeSize(int type) {
    return GetSize(type);
}

int IsRDPTypeComplex(int type) {
    return pixtype::IsComplexType(type) ? 1 : 0;
}
int IsComplex(int type) {
    return IsRDPTypeComplex(type);
}

int GetRDPTypeComponent(int type) {
    // Real codes are their own component; zero and negative codes also come back unchanged.
    if (type <= 8) return type;
    if (type == RDP_RGB) return RDP_UINT8;
    return pixtype::ComponentCode(type);
}
int GetComponentType(int type) {
    return GetRDPTypeComponent(type);
}

int GetNearRDPType(int type, int components) {
    // One component returns the code as it is, with no check that it is known or real.
    if (components == 1) return type;
    if (components != 2 || !pixtype::IsRealType(type)) return 0;
    // Indexed by real code - 1: uint8_t (1) pairs with 11, float (7) with 9, double (8) with 10.
    constexpr int partner[8] = {11, 12, 13, 14, 15, 16, 9, 10};
    return partner[type - 1];
}

// Not an inverse of GetSize: a size shared by several types gives one fixed choice, so 4 bytes
// give uint32_t (5), never float, and 8 bytes give double.
int GetType(int bytes) {
    switch (bytes) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 4:
            return 5;
        case 8:
            return 8;
        case 16:
            return 10;
        default:
            return 0;
    }
}

const char* PixelTypeString(unsigned id, int language) {
    // Checked before the subtraction, which would wrap for a smaller unsigned id.
    if (id < kPixelTypeStringFirst || id > kPixelTypeStringUndefined) return nullptr;
    const unsigned i = id - kPixelTypeStringFirst;
    if (language == kLangEnglish) return kEnglish[i];
    if (language == kLangRussian) return kRussian[i];
    return nullptr;
}

std::string TellTypeInfo(int type, int form) {
    // An unknown code in form 1 falls through to the "undefined" text; forms other than 0 and 1
    // give an empty string.
    if (form == 1 && Known(type)) return kShortNames[type - 1];
    if (form == 0 || form == 1) {
        const unsigned id = form == 0 ? StringId(type) : kPixelTypeStringUndefined;
        return PixelTypeString(id, plat::UiLanguage());
    }
    return {};
}

double Arg(signed char re, signed char im) {
    return ArgD(re, im);
}
double Arg(unsigned char re, unsigned char im) {
    return ArgD(re, im);
}
double Arg(short re, short im) {
    return ArgD(re, im);
}
double Arg(unsigned short re, unsigned short im) {
    return ArgD(re, im);
}
double Arg(int re, int im) {
    return ArgD(re, im);
}
double Arg(unsigned int re, unsigned int im) {
    return ArgD(re, im);
}
// Floats go through their own phase formula, not the double one used by the other overloads.
double Arg(float re, float im) {
    return phase::Float(re, im);
}
double Arg(double re, double im) {
    return ArgD(re, im);
}

// The half is added in single precision and only then widened; widening first could change results
// just below a half.
int Round(float x) {
    return Trunc<int>(static_cast<double>(x + 0.5f));
}
// Adds the half whatever the sign, then truncates toward zero: -2.7 becomes -2.2 and gives -2,
// where iRound gives -3.
int Round(double x) {
    return Trunc<int>(x + 0.5);
}
int iRound(double x) {
    return RoundHalfAway<int>(x);
}
int64_t i64Round(double x) {
    return RoundHalfAway<int64_t>(x);
}

double Fabs(float x) {
    return static_cast<double>(std::fabs(x));
}
double Fabs(double x) {
    return std::fabs(x);
}
double Sqrt(double x) {
    return std::sqrt(x);
}

// Moves one byte per step, in ascending i and without a temporary, so in overlapping areas a later
// read sees earlier writes. Steps are in bytes and may be negative; the offset is computed in
// ptrdiff_t so that a large count times step doesn't overflow int.
void memmove(void* dst, const void* src, int count, int dstStep, int srcStep) {
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int i = 0; i < count; ++i)
        d[static_cast<std::ptrdiff_t>(i) * dstStep] = s[static_cast<std::ptrdiff_t>(i) * srcStep];
}

void memmove(void* dst, const void* src, int count, int dstStep, int srcStep, int width) {
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    // Runs one pass per byte of the element: all first bytes, then all second bytes, and so on.
    // Five arguments select the overload above, not the C library's function.
    for (int k = 0; k < width; ++k) ::memmove(d + k, s + k, count, dstStep, srcStep);
}

// Writes every step-th byte and leaves those between untouched; a count of zero or less writes
// nothing.
void memset(void* dst, char value, int count, int step) {
    auto* d = static_cast<unsigned char*>(dst);
    for (int i = 0; i < count; ++i)
        d[static_cast<std::ptrdiff_t>(i) * step] = static_cast<unsigned char>(value);
}
