// Pixel and tag comparison of two internal rasters with a text report.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MemoryMapRDP.h"
#include "RasterCompare.h"
#include "ResourceStrings.h"
#include "TagMemInfo.h"

// Filled by the constructors of AddCompareTags objects and read by TagDetails. A tag id with
// neither an entry nor a built-in layout gets just the line that says its contents differ.
std::map<int, CompareTags::Fun> CompareTags::ms_mapTag_FunCompareTags;

namespace {

// Ids into the string table. They choose the words of the report, so a changed number prints a
// different text; the result codes do not depend on them.
enum : int {
    kTextWidths = 600,
    kTextAnd = 601,
    kTextHeights = 602,
    kTextTypes = 603,
    kTextRow = 604,
    kTextEqual = 605,
    kTextOnlyFirstHasTags = 606,
    kTextOnlySecondHasTags = 607,
    kTextTagContents = 608,
    kTextTagSizes = 609,
    kTextDiffer = 610,
    kTextTag = 611,
    kTextOnlyInFirst = 612,
    kTextOnlyInSecond = 613,
    kTextField = 614,
    kTextDifference = 615,
};

std::string T(int id) {
    return GetResourceString(id).GetString();
}

// One report line: prefix, the parts written by fill, a line break.
class Report {
public:
    Report(std::stringstream* s, const char* prefix) : m_s(s), m_prefix(prefix) {}
    // Lets s_iCompareRDP skip the statistics pass over the whole raster when no one will read the
    // lines; Line tests the stream by itself.
    explicit operator bool() const { return m_s != nullptr; }
    template <class F>
    void Line(F fill, bool withPrefix = true) {
        if (!m_s) return;
        if (withPrefix && m_prefix) *m_s << m_prefix;
        fill(*m_s);
        *m_s << '\n';
    }
    std::stringstream* Stream() const { return m_s; }

private:
    std::stringstream* m_s;
    const char* m_prefix;
};

// The N largest values in ascending order with a payload each; starts at the lowest value.
template <class V, class P>
struct Largest {
    // N must be at least 1, since Add reads v[N - 1]; callers pass it through ClampN. Slots that
    // no value has filled keep lowest and empty, and are printed that way when there are fewer
    // differences than N.
    Largest(int n, V lowest, P empty)
        : N(n), v(static_cast<size_t>(n), lowest), p(static_cast<size_t>(n), empty) {}
    void Add(V x, const P& payload) {
        // A new maximum shifts everything down one place, dropping v[0], and goes in at the end.
        // With N = 1 this branch does the whole job.
        if (x > v[static_cast<size_t>(N - 1)]) {
            for (int i = 0; i + 1 < N; ++i)
                v[static_cast<size_t>(i)] = v[static_cast<size_t>(i + 1)],
                p[static_cast<size_t>(i)] = p[static_cast<size_t>(i + 1)];
            v[static_cast<size_t>(N - 1)] = x;
            p[static_cast<size_t>(N - 1)] = payload;
        } else if (N >= 2 && x > v[0]) {
            // k ends on the highest slot whose value is below x, and the slots under it move down.
            // With v = {1, 3, 5} and x = 4, k stops at 1 and the result is {3, 4, 5}. An x of 5
            // gives {3, 5, 5}, so equal values are kept, while an x equal to v[0] is dropped.
            int k = N - 1;
            while (k > 0 && !(v[static_cast<size_t>(k)] < x)) --k;
            for (int i = 0; i < k; ++i)
                v[static_cast<size_t>(i)] = v[static_cast<size_t>(i + 1)],
                p[static_cast<size_t>(i)] = p[static_cast<size_t>(i + 1)];
            v[static_cast<size_t>(k)] = x;
            p[static_cast<size_t>(k)] = payload;
        }
    }
    int N;
    std::vector<V> v;
    std::vector<P> p;
};

// A value below mn is not tested against mx, so both must start from a real value. Started at 1e38
// and -1e38, a single value 5 would set mn to 5 and leave mx at -1e38.
template <class T>
void Range(T x, T& mn, T& mx) {
    if (x < mn)
        mn = x;
    else if (x > mx)
        mx = x;
}

// The limit 16 is the length of the lists in tdStructForCompareComplexFloat. 0 becomes 1 and 40
// becomes 16; with 1 the reports leave out the list of largest differences.
int ClampN(int n) {
    return n < 1 ? 1 : (n > 16 ? 16 : n);
}

// T must match the pixel type of the raster and y must lie inside it, as there is no check here.
// For complex pixels T is the type of one part, so pixel x is at 2 * x and 2 * x + 1.
template <class T>
const T* Row(const CMemoryMapRDP& img, int64_t y) {
    return static_cast<const T*>(img.pGetRow(y));
}

void StatsU8(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r, SubSet* w, int N) {
    const int64_t W = A.i64GetW(), H = A.i64GetH();
    int64_t r0 = 0, r1 = H - 1, c0 = 0, c1 = W - 1;
    // The window needs at least two rows and two columns and an end inside the raster; otherwise
    // the whole raster is used. A negative start is cut to 0: on 20 rows, top = -5 with bottom = 9
    // gives rows 0 to 9.
    if (w && w->top < w->bottom && w->bottom < H && w->bottom > 0 && w->left < w->right &&
        w->right < W && w->right > 0) {
        r0 = std::max<int64_t>(w->top, 0), r1 = w->bottom, c0 = std::max<int64_t>(w->left, 0),
        c1 = w->right;
    }
    float mn = Row<uint8_t>(A, r0)[0], mx = mn;
    int64_t count = 0;
    double sum = 0;
    float minAbs = FLT_MAX, maxAbs = 0;
    Largest<float, int> top(N, -1e38f, 0);
    for (int64_t y = r0; y <= r1; ++y) {
        const uint8_t* a = Row<uint8_t>(A, y);
        const uint8_t* b = Row<uint8_t>(B, y);
        for (int64_t x = c0; x <= c1; ++x) {
            Range<float>(a[x], mn, mx);
            const int d = int(a[x]) - int(b[x]);
            if (!d) continue;
            const float ad = static_cast<float>(std::abs(d));
            ++count;
            sum += ad;
            minAbs = std::min(minAbs, ad);
            maxAbs = std::max(maxAbs, ad);
            top.Add(ad, 0);
        }
    }
    r.Line([&](std::ostream& o) { o << "fMin=" << mn << " ; fMax=" << mx; });
    if (count)
        r.Line([&](std::ostream& o) {
            o << "i64CountDiff=" << count << " ; ======> i64SumAbsDiff=" << sum
              << " ====== fMinAbsDiff=" << minAbs << " ====== fMaxAbsDiff=" << maxAbs << " <======";
        });
    // Printed in ascending order, the largest last. With N = 3 and a single difference, the first
    // two lines show the start value -1e38.
    if (N >= 2)
        for (int m = 0; m < N; ++m)
            r.Line([&](std::ostream& o) {
                o << "afMaxAbsDiff[" << m << "]=" << top.v[static_cast<size_t>(m)];
            });
}

// Takes neither a window nor a list length, so it covers the whole raster.
void StatsU16(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r) {
    const int64_t W = A.i64GetW(), H = A.i64GetH();
    unsigned mn = Row<uint16_t>(A, 0)[0], mx = mn;
    int64_t count = 0;
    double sum = 0;
    unsigned minAbs = UINT_MAX, maxAbs = 0;
    for (int64_t y = 0; y < H; ++y) {
        const uint16_t* a = Row<uint16_t>(A, y);
        const uint16_t* b = Row<uint16_t>(B, y);
        for (int64_t x = 0; x < W; ++x) {
            Range<unsigned>(a[x], mn, mx);
            const int d = int(a[x]) - int(b[x]);
            if (!d) continue;
            const unsigned ad = static_cast<unsigned>(std::abs(d));
            ++count;
            sum += ad;
            minAbs = std::min(minAbs, ad);
            maxAbs = std::max(maxAbs, ad);
        }
    }
    // The values are unsigned, so the smallest magnitude is the minimum itself and mn serves for
    // both.
    r.Line([&](std::ostream& o) { o << "fMin=" << mn << " ; fMax=" << mx << " ; fMinAbs=" << mn; });
    if (count)
        r.Line([&](std::ostream& o) {
            o << "i64CountDiff=" << count << " ; ======> i64SumReAbsDiff=" << sum
              << " ====== fMinAbsDiff=" << minAbs << " ====== fMaxAbsDiff=" << maxAbs
              << " <====== ";
        });
}

// Serves both real floating types. twoPi is used with phase only, and maxMinusMin adds one more
// figure to the summary, which TypeStatistics asks for with F32 but not with F64.
template <class F>
void StatsFloat(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r, SubSet* w, int N,
                bool phase, F twoPi, bool maxMinusMin) {
    const int64_t W = A.i64GetW(), H = A.i64GetH();
    int64_t r0 = 0, r1 = H - 1, c0 = 0, c1 = W - 1;
    // Unlike in StatsU8, a window of a single row or column is accepted here, and a negative start
    // is not cut but makes the code fall back to the whole raster.
    if (w && 0 <= w->top && w->top <= w->bottom && w->bottom < H && 0 <= w->left &&
        w->left <= w->right && w->right < W) {
        r0 = w->top, r1 = w->bottom, c0 = w->left, c1 = w->right;
    }
    F mn = Row<F>(A, r0)[0], mx = mn, minMag = std::fabs(mn);
    int64_t count = 0;
    double sum = 0;
    F minAbs = std::numeric_limits<F>::max(), maxAbs = 0;
    struct Where {
        int64_t row = -1, col = -1;
        F a = 0, b = 0;
    };
    Largest<F, Where> top(N, std::numeric_limits<F>::lowest(), Where{});
    for (int64_t y = r0; y <= r1; ++y) {
        const F* a = Row<F>(A, y);
        const F* b = Row<F>(B, y);
        for (int64_t x = c0; x <= c1; ++x) {
            Range<F>(a[x], mn, mx);
            minMag = std::min<F>(minMag, std::fabs(a[x]));
            const F d = a[x] - b[x];
            // The rows were found different by their bytes, but 0.0 and -0.0 differ just in bits
            // and give d == 0, so they are not counted. A NaN passes this test: it raises count
            // and makes sum NaN, while minAbs, maxAbs and the list stay as they are, since
            // comparisons with NaN are false.
            if (d == 0) continue;
            F m = std::fabs(d);
            // Phases one turn apart are the same angle, so the shorter way round counts. For 3.1
            // against -3.1, m is 6.2, and |6.2 - 6.2831855| gives about 0.083. No more than one
            // turn is taken off.
            if (phase) m = std::min<F>(m, std::fabs(m - twoPi));
            ++count;
            sum += m;
            minAbs = std::min(minAbs, m);
            maxAbs = std::max(maxAbs, m);
            top.Add(m, Where{y, x, a[x], b[x]});
        }
    }
    r.Line([&](std::ostream& o) {
        o << "Rows=[" << r0 << " ; " << r1 << "] ; Cols=[" << c0 << " ; " << c1 << "]";
    });
    r.Line([&](std::ostream& o) {
        o << "fMin=" << mn << " ; fMax=" << mx << " ; fMinAbs=" << minMag;
    });
    if (count)
        r.Line([&](std::ostream& o) {
            o << "i64CountDiff=" << count << " ; ======> i64SumAbsDiff=" << sum
              << " ====== fMinAbsDiff=" << minAbs << " ====== fMaxAbsDiff=" << maxAbs;
            if (maxMinusMin) o << " ====== Max-Min=" << (maxAbs - minAbs);
            o << " <======";
        });
    if (N >= 2)
        for (int j = 0; j < N; ++j) {
            const Where& e = top.p[static_cast<size_t>(j)];
            r.Line([&](std::ostream& o) {
                o << "afMaxAbsDiff[" << j << "]=" << top.v[static_cast<size_t>(j)]
                  << " iRow=" << e.row << " iCol=" << e.col << "  value1=" << e.a
                  << "  value2=" << e.b;
            });
        }
}

void StatsCInt16(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r) {
    const int64_t W = A.i64GetW(), H = A.i64GetH();
    int minRe = 32767, maxRe = -32768, minIm = 32767, maxIm = -32768, minAbsRe = 32767,
        minAbsIm = 32767;
    const int16_t* first = Row<int16_t>(A, 0);
    minRe = maxRe = first[0];
    minIm = maxIm = first[1];
    int64_t cRe = 0, cIm = 0, sRe = 0, sIm = 0;
    int64_t mnRe = INT64_MAX, mxRe = 0, mnIm = INT64_MAX, mxIm = 0;
    for (int64_t y = 0; y < H; ++y) {
        const int16_t* a = Row<int16_t>(A, y);
        const int16_t* b = Row<int16_t>(B, y);
        for (int64_t x = 0; x < W; ++x) {
            const int re = a[2 * x], im = a[2 * x + 1];
            Range(re, minRe, maxRe);
            Range(im, minIm, maxIm);
            minAbsRe = std::min(minAbsRe, std::abs(re));
            minAbsIm = std::min(minAbsIm, std::abs(im));
            // Reckoned in 64 bits: parts of -32768 and 32767 differ by 65535, which does not fit
            // in 16 bits.
            const int64_t dr = std::llabs(int64_t(re) - b[2 * x]);
            const int64_t di = std::llabs(int64_t(im) - b[2 * x + 1]);
            if (dr) ++cRe, sRe += dr, mnRe = std::min(mnRe, dr), mxRe = std::max(mxRe, dr);
            if (di) ++cIm, sIm += di, mnIm = std::min(mnIm, di), mxIm = std::max(mxIm, di);
        }
    }
    r.Line([&](std::ostream& o) {
        o << "iMinRe=" << minRe << " ; iMaxRe=" << maxRe << " ; iMinAbsRe=" << minAbsRe;
    });
    r.Line([&](std::ostream& o) {
        o << "iMinIm=" << minIm << " ; iMaxIm=" << maxIm << " ; iMinAbsIm=" << minAbsIm;
    });
    if (cRe)
        r.Line([&](std::ostream& o) {
            o << "i64CountReDiff=" << cRe << " ; i64SumReAbsDiff=" << sRe
              << " ; i64MinReAbsDiff=" << mnRe << " ; i64MaxReAbsDiff=" << mxRe;
        });
    if (cIm)
        r.Line([&](std::ostream& o) {
            o << "i64CountImDiff=" << cIm << " ; i64SumImAbsDiff=" << sIm
              << " ; i64MinImAbsDiff=" << mnIm << " ; i64MaxImAbsDiff=" << mxIm;
        });
}

// Replaces the start values of the record by those of the first pixel, which Range needs for a
// correct maximum. It belongs before the first row; a later call would discard the extremes found
// so far.
void Seed(tdStructForCompareComplexFloat& acc, const float* first) {
    acc.fMinRe = acc.fMaxRe = first[0];
    acc.fMinIm = acc.fMaxIm = first[1];
    acc.fMinAbsRe = std::fabs(first[0]);
    acc.fMinAbsIm = std::fabs(first[1]);
}

// The complex report of an accumulator (no prefix).
void WriteComplexFloatReport(const tdStructForCompareComplexFloat& a, std::stringstream* s,
                             int number);

// Writes the statistics that belong to the pixel type. Types without a case leave in the first
// switch, before anything is written. The rows are scanned here from the start, so one call covers
// the raster whichever row differed first.
void TypeStatistics(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r, int flags, SubSet* w,
                    int N) {
    const int type = A.iGetType();
    const char* name = nullptr;
    switch (type) {
        case 1:
            name = " (U8)";
            break;
        case 3:
            name = " (U16)";
            break;
        case 7:
            name = " (F32)";
            break;
        case 8:
            name = " (F64)";
            break;
        case 9:
            name = " (CFLOAT32)";
            break;
        case 14:
            name = " (CSINT16)";
            break;
        default:
            return;
    }
    // The code below reads the first pixel to start the extremes, and an empty raster has none.
    if (A.i64GetW() < 1 || A.i64GetH() < 1) return;
    r.Line([&](std::ostream& o) { o << "m_iType=" << type << name; });
    const bool phase = (flags & CMemoryMapRDP::ms_iCompareRDP_Faza) != 0;
    switch (type) {
        case 1:
            StatsU8(A, B, r, w, N);
            break;
        case 3:
            StatsU16(A, B, r);
            break;
        case 7:
            StatsFloat<float>(A, B, r, w, N, phase, 6.2831855f, true);
            break;
        case 8:
            StatsFloat<double>(A, B, r, w, N, phase, 6.283185307179586, false);
            break;
        case 9: {
            tdStructForCompareComplexFloat acc;
            Seed(acc, Row<float>(A, 0));
            for (int64_t y = 0; y < A.i64GetH(); ++y)
                CMemoryMapRDP::s_CompareComplexFloat(acc, Row<float>(A, y), Row<float>(B, y),
                                                     A.i64GetW(), N);
            WriteComplexFloatReport(acc, r.Stream(), N);
            break;
        }
        case 14:
            StatsCInt16(A, B, r);
            break;
        default:
            break;
    }
}

// Callers with 32-bit fields pass int64_t as V, so that a - b cannot overflow: -2147483648 against
// 1 prints -2147483649.
template <class V>
void FieldLine(Report& r, const char* field, V a, V b) {
    r.Line([&](std::ostream& o) {
        o << T(kTextField) << field << " => " << a << " != " << b << T(kTextDifference) << (a - b);
    });
}

// Copies through memcpy because a field may lie at an offset not aligned for V, such as the double
// at 108. The caller makes sure that the field ends within the record.
template <class V>
V At(const void* rec, size_t off) {
    V v;
    std::memcpy(&v, static_cast<const uint8_t*>(rec) + off, sizeof v);
    return v;
}

// Stops at the first null byte or after n characters, so a field filled to its end without a
// terminator is read no further than its own length.
std::string Chars(const void* rec, size_t off, size_t n) {
    const char* p = static_cast<const char*>(rec) + off;
    size_t len = 0;
    while (len < n && p[len]) ++len;
    return std::string(p, len);
}

// Explains a difference that CompareTagLists has found. It runs only for equal ids and sizes, so
// checking a.size is enough for b too. It returns nothing, because the code is -300 whatever it
// prints. Id 2, 3 or 1001 with another size falls through to the registered functions.
void TagDetails(Report& r, const TagMemInfo& a, const TagMemInfo& b) {
    const int id = a.id;
    // The size fixes the layout: two 4-byte integers, four doubles from offset 8, and 1024 bytes
    // from offset 40, together 1064.
    if ((id == 2 || id == 3) && a.size == 1064) {
        const int32_t sa = At<int32_t>(a.data, 0), sb = At<int32_t>(b.data, 0);
        if (sa != sb) FieldLine<int64_t>(r, "Size", sa, sb);
        const int32_t ra = At<int32_t>(a.data, 4), rb = At<int32_t>(b.data, 4);
        if (ra != rb) FieldLine<int64_t>(r, "StatsReady", ra, rb);
        const char* names[4] = {"Min", "Max", "StdDev", "Mean"};
        for (int k = 0; k < 4; ++k) {
            const double x = At<double>(a.data, 8 + 8 * k), y = At<double>(b.data, 8 + 8 * k);
            if (x - y != 0 || std::isnan(x - y)) FieldLine(r, names[k], x, y);
        }
        if (std::memcmp(static_cast<const uint8_t*>(a.data) + 40,
                        static_cast<const uint8_t*>(b.data) + 40, 1024) != 0)
            r.Line([&](std::ostream& o) { o << T(kTextField) << "Hist "; });
        return;
    }
    if (id == 309) {
        const auto* pa = static_cast<const uint8_t*>(a.data);
        const auto* pb = static_cast<const uint8_t*>(b.data);
        // Prints each run of differing bytes as one inclusive range: differences at 3, 4, 5 and 9
        // give [3,5] and [9,9].
        for (int64_t i = 0; i < a.size;) {
            if (pa[i] == pb[i]) {
                ++i;
                continue;
            }
            int64_t j = i;
            while (j + 1 < a.size && pa[j + 1] != pb[j + 1]) ++j;
            r.Line([&](std::ostream& o) { o << "[" << i << "," << j << "]"; });
            i = j + 1;
        }
        return;
    }
    // Layout of the 136 bytes: integers at 0 and 4, texts of 50 at 8 and 58, doubles at 108 and
    // 116, then six 16-bit values from 124 on.
    if (id == 1001 && a.size == 136) {
        const int32_t na = At<int32_t>(a.data, 0), nb = At<int32_t>(b.data, 0);
        if (na != nb) FieldLine<int64_t>(r, "m_nSize", na, nb);
        const int32_t ca = At<int32_t>(a.data, 4), cb = At<int32_t>(b.data, 4);
        if (ca != cb) FieldLine<int64_t>(r, "m_CopyRequired", ca, cb);
        for (const auto& text :
             {std::pair<size_t, const char*>{8, "m_DatumName"}, {58, "m_EllipsoidName"}}) {
            const char* field = text.second;
            const std::string x = Chars(a.data, text.first, 50), y = Chars(b.data, text.first, 50);
            if (x != y)
                r.Line([&](std::ostream& o) {
                    o << T(kTextField) << field << " => '" << x << "' != '" << y << "'";
                });
        }
        for (int i = 0; i < 2; ++i) {
            const double x = At<double>(a.data, 108 + 8 * static_cast<size_t>(i)),
                         y = At<double>(b.data, 108 + 8 * static_cast<size_t>(i));
            if (x != y || std::isnan(x) || std::isnan(y)) {
                const std::string f = "m_axis[" + std::to_string(i) + "]";
                FieldLine(r, f.c_str(), x, y);
            }
        }
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                // Two groups of three: i = 1 and j = 2 gives 124 + 6 + 4 = 134, the last two bytes
                // of the record.
                const size_t off = 124 + 6 * static_cast<size_t>(i) + 2 * static_cast<size_t>(j);
                const int16_t x = At<int16_t>(a.data, off), y = At<int16_t>(b.data, off);
                if (x != y) {
                    const std::string f =
                        "m_axis[" + std::to_string(i) + "][" + std::to_string(j) + "]";
                    FieldLine<int>(r, f.c_str(), x, y);
                }
            }
        return;
    }
    const auto it = CompareTags::ms_mapTag_FunCompareTags.find(id);
    // The function gets the two records but not the report, and it is called with a null stream as
    // well.
    if (it != CompareTags::ms_mapTag_FunCompareTags.end() && it->second) it->second(a.data, b.data);
}

// Walks both lists in step, which relies on ascending ids from iGetTags. Each finding overwrites
// code, so the last one decides; if the tags match, the code from the pixel pass (0 or -60) comes
// back unchanged. For ids 2, 5, 9 against 2, 7, tag 5 gives -320, tag 7 gives -330, and 9 is left
// over, giving -400.
int CompareTagLists(const CMemoryMapRDP& A, const CMemoryMapRDP& B, Report& r, int code) {
    std::vector<TagMemInfo> la, lb;
    A.iGetTags(la, 0, 0, INT_MAX, 0);
    B.iGetTags(lb, 0, 0, INT_MAX, 0);
    if (la.empty() && lb.empty()) return code;
    if (lb.empty() || la.empty()) {
        const bool firstOnly = lb.empty();
        const auto& l = firstOnly ? la : lb;
        r.Line([&](std::ostream& o) {
            o << T(firstOnly ? kTextOnlyFirstHasTags : kTextOnlySecondHasTags);
            for (const TagMemInfo& t : l) o << t.id << ' ';
        });
        return firstOnly ? -200 : -100;
    }
    auto only = [&](int id, int text) {
        r.Line([&](std::ostream& o) { o << T(kTextTag) << id << T(text); });
    };
    size_t i = 0, j = 0;
    while (i < la.size() && j < lb.size()) {
        const TagMemInfo& a = la[i];
        const TagMemInfo& b = lb[j];
        if (a.id == b.id) {
            // Sizes are compared first, since memcmp may read a.size bytes from both records only
            // when they match.
            if (a.size == b.size) {
                if (std::memcmp(a.data, b.data, static_cast<size_t>(a.size)) != 0) {
                    r.Line([&](std::ostream& o) { o << T(kTextTagContents) << a.id; });
                    TagDetails(r, a, b);
                    code = -300;
                }
            } else {
                r.Line([&](std::ostream& o) {
                    o << T(kTextTagSizes) << a.id << T(kTextDiffer) << a.size << T(kTextAnd)
                      << b.size;
                });
                code = -310;
            }
            ++i, ++j;
        } else if (a.id < b.id) {
            only(a.id, kTextOnlyInFirst);
            code = -320;
            ++i;
        } else {
            only(b.id, kTextOnlyInSecond);
            code = -330;
            ++j;
        }
    }
    if (i < la.size()) {
        for (; i < la.size(); ++i) only(la[i].id, kTextOnlyInFirst);
        return -400;
    }
    if (j < lb.size()) {
        for (; j < lb.size(); ++j) only(lb[j].id, kTextOnlyInSecond);
        code = -500;
    }
    return code;
}

// A file opened read-only as an image: 0, or 1 not opened, 2 not an internal raster.
int OpenImage(const char* path, CMemoryMapRDP& img) {
    if (!path || !img.m_FileMap.Open(path, 0, 0)) return 1;
    // The opened map stays in img, so the caller keeps img alive while its pixels and tags are
    // used.
    return img.bCreateDataFromRDP() ? 0 : 2;
}

void WriteComplexFloatReport(const tdStructForCompareComplexFloat& a, std::stringstream* s,
                             int number) {
    if (!s) return;
    const int N = ClampN(number);
    Report r(s, nullptr);
    r.Line(
        [&](std::ostream& o) {
            o << "fMinRe=" << a.fMinRe << " ; fMaxRe=" << a.fMaxRe
              << " ; fMinAbsRe=" << a.fMinAbsRe;
        },
        false);
    r.Line(
        [&](std::ostream& o) {
            o << "fMinIm=" << a.fMinIm << " ; fMaxIm=" << a.fMaxIm
              << " ; fMinAbsIm=" << a.fMinAbsIm;
        },
        false);
    if (a.i64CountReDiff > 0) {
        r.Line(
            [&](std::ostream& o) {
                o << "i64CountReDiff=" << a.i64CountReDiff << " ; dSumReAbsDiff=" << a.dSumReAbsDiff
                  << " ; dMinReAbsDiff=" << a.dMinReAbsDiff
                  << " ; dMaxReAbsDiff=" << a.dMaxReAbsDiff;
            },
            false);
        if (N > 1)
            for (int i = 0; i < N; ++i)
                r.Line(
                    [&](std::ostream& o) {
                        o << "adMaxReAbsDiff[" << i << "]=" << a.adMaxReAbsDiff[i] << "\t\tafRe["
                          << i << "]=" << a.afRe[i];
                    },
                    false);
    }
    if (a.i64CountImDiff > 0) {
        r.Line(
            [&](std::ostream& o) {
                o << "i64CountImDiff=" << a.i64CountImDiff
                  << " ; i64SumImAbsDiff=" << a.i64SumImAbsDiff
                  << " ; dMinImAbsDiff=" << a.dMinImAbsDiff
                  << " ; dMaxImAbsDiff=" << a.dMaxImAbsDiff;
            },
            false);
        if (N >= 2)
            for (int i = 0; i < N; ++i)
                r.Line(
                    [&](std::ostream& o) {
                        o << "adMaxImAbsDiff[" << i << "]=" << a.adMaxImAbsDiff[i] << "\t\tafIm["
                          << i << "]=" << a.afIm[i];
                    },
                    false);
    }
}

}  // namespace

// Adds one run of pixels to acc, so a raster can be fed row by row. acc must have been seeded from
// the first pixel, and number must stay the same between calls, since the lists occupy the first N
// slots. Real and imaginary parts go through the same lambda with their own fields.
void CMemoryMapRDP::s_CompareComplexFloat(tdStructForCompareComplexFloat& acc, const float* first,
                                          const float* second, int64_t count, int number) {
    const int N = ClampN(number);
    auto part = [N](float a, float b, float& mn, float& mx, float& minAbs, int64_t& c, double& sum,
                    double& dmin, double& dmax, double* list, float* values) {
        Range(a, mn, mx);
        minAbs = std::min(minAbs, std::fabs(a));
        const double d = static_cast<double>(a - b);
        if (d == 0) return;
        const double ad = std::fabs(d);
        ++c;
        sum += ad;
        dmin = std::min(dmin, ad);
        if (ad > dmax) dmax = ad;
        Largest<double, float> l(N, -1e308, 0.0f);
        std::copy(list, list + N, l.v.begin());
        std::copy(values, values + N, l.p.begin());
        l.Add(ad, a);
        std::copy(l.v.begin(), l.v.end(), list);
        std::copy(l.p.begin(), l.p.end(), values);
    };
    for (int64_t k = 0; k < count; ++k) {
        part(first[2 * k], second[2 * k], acc.fMinRe, acc.fMaxRe, acc.fMinAbsRe, acc.i64CountReDiff,
             acc.dSumReAbsDiff, acc.dMinReAbsDiff, acc.dMaxReAbsDiff, acc.adMaxReAbsDiff, acc.afRe);
        part(first[2 * k + 1], second[2 * k + 1], acc.fMinIm, acc.fMaxIm, acc.fMinAbsIm,
             acc.i64CountImDiff, acc.i64SumImAbsDiff, acc.dMinImAbsDiff, acc.dMaxImAbsDiff,
             acc.adMaxImAbsDiff, acc.afIm);
    }
}

void CMemoryMapRDP::s_CompareComplexFloat(const float* first, const float* second, int64_t count,
                                          std::stringstream* report, int number) {
    tdStructForCompareComplexFloat acc;
    // With no pixels there is nothing to seed from, and the report shows the start values 1e38 and
    // -1e38.
    if (count > 0) Seed(acc, first);
    s_CompareComplexFloat(acc, first, second, count, number);
    WriteComplexFloatReport(acc, report, number);
}

// Checks sizes and type, then rows, then tags. Sizes and type must agree before rows are read,
// since the loops use the dimensions of A for both rasters.
int CMemoryMapRDP::s_iCompareRDP(CMemoryMapRDP& A, CMemoryMapRDP& B, std::stringstream* report,
                                 int flags, SubSet* window, int number, const char* prefix) {
    const int N = ClampN(number);
    Report r(report, prefix);
    int code = 0;
    if (A.i64GetW() != B.i64GetW()) {
        r.Line([&](std::ostream& o) {
            o << T(kTextWidths) << A.i64GetW() << T(kTextAnd) << B.i64GetW();
        });
        // No return yet: height and type are checked too, and a later mismatch replaces the code.
        // If widths and heights both differ, both lines are written and the result is -40.
        code = -30;
    }
    if (A.i64GetH() != B.i64GetH()) {
        r.Line([&](std::ostream& o) {
            o << T(kTextHeights) << A.i64GetH() << T(kTextAnd) << B.i64GetH();
        });
        code = -40;
    }
    if (A.iGetType() != B.iGetType()) {
        r.Line([&](std::ostream& o) {
            o << T(kTextTypes) << A.iGetType() << T(kTextAnd) << B.iGetType();
        });
        return -50;
    }
    if (code) return code;
    const int64_t rowBytes = A.i64GetW() * A.iGetBytesPerPixel();
    // A raster without row data skips the pixel pass, and the result then rests on the tags.
    if (A.ppGetData() && B.ppGetData())
        for (int64_t y = 0; y < A.i64GetH(); ++y) {
            if (std::memcmp(A.pGetRow(y), B.pGetRow(y), static_cast<size_t>(rowBytes)) == 0)
                continue;
            r.Line([&](std::ostream& o) { o << T(kTextRow) << y; });
            code = -60;
            if ((flags & CMemoryMapRDP::ms_iCompareRDP_CmpEl) && r)
                TypeStatistics(A, B, r, flags, window, N);
            // The first differing row settles the code, and any statistics have already covered
            // the raster, so later rows are not examined.
            break;
        }
    code = CompareTagLists(A, B, r, code);
    if (code == -400) return code;
    if (code == 0) r.Line([&](std::ostream& o) { o << T(kTextEqual); });
    return code;
}

int CMemoryMapRDP::s_iCompareRDP(CMemoryMapRDP& first, const char* second,
                                 std::stringstream* report, int flags, SubSet* window, int number,
                                 const char* prefix) {
    CMemoryMapRDP b;
    const int rc = OpenImage(second, b);
    if (rc) return rc == 1 ? -20 : -24;
    return s_iCompareRDP(first, b, report, flags, window, number, prefix);
}

int CMemoryMapRDP::s_iCompareRDP(const char* first, const char* second, std::stringstream* report,
                                 int flags, SubSet* window, int number, const char* prefix) {
    CMemoryMapRDP a, b;
    const int ra = OpenImage(first, a);
    if (ra == 1) return -10;
    // Failures to open come before failures of format: if the first file is no internal raster and
    // the second cannot be opened, the result is -20, not -22.
    const int rb = OpenImage(second, b);
    if (rb == 1) return -20;
    if (ra) return -22;
    if (rb) return -24;
    return s_iCompareRDP(a, b, report, flags, window, number, prefix);
}

int CMemoryMapRDP::s_iCompareRDP(const char* first, CMemoryMapRDP& second,
                                 std::stringstream* report, int flags, SubSet* window, int number,
                                 const char* prefix) {
    CMemoryMapRDP a;
    const int rc = OpenImage(first, a);
    // The file is the first argument here, hence -10 and -22 where the mirrored overload gives -20
    // and -24.
    if (rc) return rc == 1 ? -10 : -22;
    return s_iCompareRDP(a, second, report, flags, window, number, prefix);
}
