#pragma once
// Comparison of two internal rasters (in memory or by path), pixel by pixel and tag by tag,
// with a line-by-line report of every difference into a caller's string stream. The report's
// fixed words come from the string table (user's language); numbers use the stream's present
// formatting; every line begins with the caller's prefix (the complex 32-bit report
// excepted) and ends with a line break. A null stream suppresses every line.
//
// Result: the code of the last kind of difference found, 0 when the two are equal:
// -30 widths differ, -40 heights differ, -50 pixel types differ, -60 pixel rows differ,
// -100 only the second has tags, -200 only the first has tags, -300 a tag's contents differ,
// -310 a tag's sizes differ, -320 a tag only in the first, -330 a tag only in the second,
// -400 tags left over only in the first at the end, -500 tags left over only in the second
// at the end. The path forms add -10 / -20 (first / second file not opened) and -22 / -24
// (first / second file not an internal raster).
//
// The comparison itself is CMemoryMapRDP::s_iCompareRDP (flags ms_iCompareRDP_CmpEl and
// ms_iCompareRDP_Faza) and CMemoryMapRDP::s_CompareComplexFloat, defined here; this header holds
// the records they use and the registry of tag compare functions.
#include <cstdint>
#include <map>
#include <sstream>

#include "MemoryMapRDP.h"

// Window of the per-type statistics: left column, top row, right column, bottom row, the
// last two inclusive.
class SubSet {
public:
    SubSet() = default;
    SubSet(int64_t l, int64_t t, int64_t r, int64_t b) : left(l), top(t), right(r), bottom(b) {}
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// Compare functions of modules for their own tag records, by tag id.
class CompareTags {
public:
    using Fun = void (*)(void* first, void* second);
    static std::map<int, Fun> ms_mapTag_FunCompareTags;
};

// A static object of a module registers its function for a tag id, replacing an earlier one.
class AddCompareTags {
public:
    AddCompareTags(int id, CompareTags::Fun fun) {
        CompareTags::ms_mapTag_FunCompareTags[id] = fun;
    }
};

struct tdStructForCompareComplexFloat {
    float fMinRe = 1e38f, fMinIm = 1e38f, fMaxRe = -1e38f, fMaxIm = -1e38f, fMinAbsRe = 1e38f,
          fMinAbsIm = 1e38f;
    int64_t i64CountReDiff = 0, i64CountImDiff = 0;
    double dSumReAbsDiff = 0, dMinReAbsDiff = 1e308, dMaxReAbsDiff = 0;
    double i64SumImAbsDiff = 0, dMinImAbsDiff = 1e308, dMaxImAbsDiff = 0;
    double adMaxReAbsDiff[16], adMaxImAbsDiff[16];
    float afRe[16] = {}, afIm[16] = {};
    tdStructForCompareComplexFloat() {
        for (int i = 0; i < 16; ++i) adMaxReAbsDiff[i] = adMaxImAbsDiff[i] = -1e308;
    }
};
