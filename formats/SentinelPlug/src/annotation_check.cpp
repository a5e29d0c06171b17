#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "AnnotationCheck.h"
#include "SafeManifest.h"

namespace sentinel {

namespace {

constexpr double kAny = std::numeric_limits<double>::max();
// Bounds of an Earth-fixed state vector: a position between the Earth's surface (with margin)
// and far beyond the geostationary orbit, a speed below twice the escape velocity.
constexpr double kMinOrbitRadius = 6.2e6;   // m
constexpr double kMaxOrbitRadius = 1.0e8;   // m
constexpr double kMaxOrbitSpeed = 2.0e4;    // m/s
constexpr size_t kShownText = 40;

struct Range {
    const char* path;
    double low, high;
};
// Values of the conversion and the bounds a Sentinel-1 annotation keeps them in.
constexpr Range kRanges[] = {
    {"product.imageAnnotation.imageInformation.azimuthTimeInterval", 1e-6, 1.0},       // s
    {"product.generalAnnotation.productInformation.rangeSamplingRate", 1e5, 1e10},     // Hz
    {"product.generalAnnotation.productInformation.radarFrequency", 1e8, 1e11},        // Hz
    {"product.imageAnnotation.imageInformation.slantRangeTime", 1e-6, 0.1},            // s
    {"product.imageAnnotation.imageInformation.rangePixelSpacing", -kAny, kAny},
    {"product.imageAnnotation.imageInformation.azimuthPixelSpacing", -kAny, kAny},
    {"product.imageAnnotation.processingInformation.ellipsoidSemiMajorAxis", -kAny, kAny},
    {"product.imageAnnotation.processingInformation.ellipsoidSemiMinorAxis", -kAny, kAny},
};

std::string Trimmed(const std::string& t) {
    size_t a = 0, b = t.size();
    while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
    return t.substr(a, b - a);
}

std::string Shown(const std::string& t) {
    const std::string s = Trimmed(t);
    return s.size() <= kShownText ? s : s.substr(0, kShownText - 3) + "...";
}

std::string TextOf(const BXMLElement* el) {
    return el ? std::string(static_cast<const char*>(el->m_bfsaText)) : std::string();
}

// The number the readers take from the text (C conversion "%lf"), when it holds one.
bool NumberOf(const std::string& text, double& v) {
    return std::sscanf(text.c_str(), "%lf", &v) == 1;
}

bool Within(double v, double low, double high) {
    return v >= low && v <= high;  // false for NaN
}

// Every number of a blank-separated list; false when a token is no number.
bool Reals(const std::string& text, std::vector<double>& out) {
    out.clear();
    const char* p = text.c_str();
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) return true;
        double v = 0;
        int used = 0;
        if (std::sscanf(p, "%lf%n", &v, &used) != 1 || used <= 0) return false;
        out.push_back(v);
        p += used;
    }
}

// A whole text that is one decimal integer within int.
bool IntegerOf(const std::string& raw, long long& v) {
    const std::string t = Trimmed(raw);
    size_t i = t.size() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size() || t.size() - i > 10) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    v = std::stoll(t);
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Every blank-separated token a whole integer.
bool Integers(const std::string& text, std::vector<long long>& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end == at) break;
        long long v = 0;
        if (!IntegerOf(text.substr(at, end - at), v)) return false;
        out.push_back(v);
        at = end;
    }
    return true;
}

AnnotationFault Fault(std::string element, const std::string& value) {
    return AnnotationFault{std::move(element), Shown(value)};
}

std::string Indexed(const std::string& path, const char* name, int i) {
    return path + "." + name + "[" + std::to_string(i) + "]";
}

// A present element whose number is out of bounds.
std::optional<AnnotationFault> CheckNumber(const BXMLElement* el, const std::string& path,
                                           double low, double high) {
    double v = 0;
    const std::string text = TextOf(el);
    if (el && NumberOf(text, v) && !Within(v, low, high)) return Fault(path, text);
    return std::nullopt;
}

std::optional<AnnotationFault> CheckDate(const BXMLElement* el, const std::string& path) {
    const std::string text = TextOf(el);
    if (el && !Trimmed(text).empty() && !IsCalendarDate(text)) return Fault(path, text);
    return std::nullopt;
}

// The norm of a vector of three children x, y, z within bounds, when any of them is given.
std::optional<AnnotationFault> CheckVector(const BXMLElement* parent, const std::string& path,
                                           double low, double high) {
    if (!parent) return std::nullopt;
    double c[3] = {0, 0, 0};
    bool any = false;
    std::string shown;
    const char* names[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        const std::string t = TextOf(parent->pGetElByPath(names[k]));
        if (NumberOf(t, c[k])) any = true;
        shown += (k ? " " : "") + Trimmed(t);
    }
    if (!any) return std::nullopt;
    const double n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (!Within(n, low, high)) return Fault(path, shown);
    return std::nullopt;
}

std::optional<AnnotationFault> CheckReals(const BXMLElement* el, const std::string& path) {
    const std::string text = TextOf(el);
    std::vector<double> v;
    if (!el || !Reals(text, v)) return std::nullopt;  // what does not read keeps its preset
    for (double x : v)
        if (!std::isfinite(x)) return Fault(path, text);
    return std::nullopt;
}

// Day and seconds of a calendar date child of parent, as one count of seconds.
bool Seconds(const BXMLElement* parent, const char* name, double& t) {
    double day = 0, sec = 0;
    if (!parent || !IsCalendarDate(TextOf(parent->pGetElByPath(name))) ||
        parent->iGetDate(name, day, sec, 0) != 0)
        return false;
    t = day * 86400.0 + sec;
    return true;
}

int DaysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string AnnotationFault::Describe() const {
    return element + " = '" + value + "'";
}

bool IsCalendarDate(const std::string& raw) {
    const std::string t = Trimmed(raw);
    if (t.size() < 19) return false;
    for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(6), size_t(8),
                     size_t(9), size_t(11), size_t(12), size_t(14), size_t(15), size_t(17), size_t(18)})
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return false;
    auto num = [&](size_t at, size_t n) { return std::stoi(t.substr(at, n)); };
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) ||
        hour > 23 || minute > 59 || second > 60)
        return false;
    size_t at = 19;
    if (at < t.size() && t[at] == '.') {
        ++at;
        const size_t digits = at;
        while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) ++at;
        if (at == digits) return false;
    }
    const std::string zone = t.substr(at);
    if (zone.empty() || zone == "Z") return true;
    // +hh, +hhmm or +hh:mm
    if (zone[0] != '+' && zone[0] != '-') return false;
    std::string digits;
    for (size_t i = 1; i < zone.size(); ++i) {
        if (zone[i] == ':' && i == 3) continue;
        if (!std::isdigit(static_cast<unsigned char>(zone[i]))) return false;
        digits += zone[i];
    }
    if (digits.size() != 2 && digits.size() != 4) return false;
    return std::stoi(digits.substr(0, 2)) <= 14 &&
           (digits.size() == 2 || std::stoi(digits.substr(2)) < 60);
}

std::optional<AnnotationFault> CheckConversionValues(const ManifestFileEntry& e) {
    if (!e.annotation) return std::nullopt;
    for (const Range& r : kRanges)
        if (auto f = CheckNumber(e.Element(r.path), r.path, r.low, r.high)) return f;
    const char* start = "product.adsHeader.startTime";
    if (auto f = CheckDate(e.Element(start), start)) return f;

    const std::string orbits = "product.generalAnnotation.orbitList";
    if (const BXMLElement* list = e.Element(orbits.c_str()))
        for (int i = 0;; ++i) {
            const BXMLElement* o = list->pGetEl("orbit", i);
            if (!o) break;
            const std::string p = Indexed(orbits, "orbit", i);
            if (auto f = CheckDate(o->pGetElByPath("time"), p + ".time")) return f;
            if (auto f = CheckVector(o->pGetElByPath("position"), p + ".position", kMinOrbitRadius,
                                     kMaxOrbitRadius))
                return f;
            if (auto f = CheckVector(o->pGetElByPath("velocity"), p + ".velocity", 0, kMaxOrbitSpeed))
                return f;
        }

    const std::string grid = "product.geolocationGrid.geolocationGridPointList";
    if (const BXMLElement* list = e.Element(grid.c_str()))
        for (int i = 0;; ++i) {
            const BXMLElement* g = list->pGetEl("geolocationGridPoint", i);
            if (!g) break;
            const std::string p = Indexed(grid, "geolocationGridPoint", i);
            if (auto f = CheckNumber(g->pGetElByPath("latitude"), p + ".latitude", -90, 90)) return f;
            if (auto f = CheckNumber(g->pGetElByPath("longitude"), p + ".longitude", -180, 180))
                return f;
            if (auto f = CheckNumber(g->pGetElByPath("height"), p + ".height", -kAny, kAny)) return f;
        }

    const std::string heights = "product.generalAnnotation.terrainHeightList";
    if (const BXMLElement* list = e.Element(heights.c_str()))
        for (int i = 0;; ++i) {
            const BXMLElement* h = list->pGetEl("terrainHeight", i);
            if (!h) break;
            if (auto f = CheckNumber(h->pGetElByPath("value"),
                                     Indexed(heights, "terrainHeight", i) + ".value", -kAny, kAny))
                return f;
        }
    return std::nullopt;
}

std::optional<AnnotationFault> CheckBurstList(const ManifestFileEntry& e) {
    const char* linesPath = "product.swathTiming.linesPerBurst";
    const char* heightPath = "product.imageAnnotation.imageInformation.numberOfLines";
    const char* widthPath = "product.imageAnnotation.imageInformation.numberOfSamples";
    const std::string listPath = "product.swathTiming.burstList";
    long long L = 0, lines = 0, samples = 0, count = 0;
    if (!IntegerOf(e.Text(linesPath), L) || L <= 0) return Fault(linesPath, e.Text(linesPath));
    if (!IntegerOf(e.Text(heightPath), lines) || lines <= 0)
        return Fault(heightPath, e.Text(heightPath));
    if (!IntegerOf(e.Text(widthPath), samples) || samples <= 0)
        return Fault(widthPath, e.Text(widthPath));
    const BXMLElement* list = e.Element(listPath.c_str());
    if (!list) return Fault(listPath, "absent");
    int listed = 0;
    while (list->pGetEl("burst", listed)) ++listed;
    const std::string countText = static_cast<const char*>(list->bfsaGetAttr("count"));
    if (!IntegerOf(countText, count) || count != listed || listed == 0)
        return Fault(listPath + ".count",
                     countText + " for " + std::to_string(listed) + " bursts listed");
    if (listed * L != lines)
        return Fault(listPath, std::to_string(listed) + " bursts x " + std::to_string(L) +
                                   " lines for numberOfLines " + std::to_string(lines));
    std::vector<long long> v;
    for (int b = 0; b < listed; ++b) {
        const BXMLElement* burst = list->pGetEl("burst", b);
        const std::string p = Indexed(listPath, "burst", b);
        for (const char* name : {"firstValidSample", "lastValidSample"}) {
            const std::string text = TextOf(burst->pGetElByPath(name));
            if (!Integers(text, v)) return Fault(p + "." + name, text);
            if (static_cast<long long>(v.size()) != L)
                return Fault(p + "." + name,
                             std::to_string(v.size()) + " values for " + std::to_string(L) + " lines");
            for (long long x : v) {
                if (x >= samples) return Fault(p + "." + name, std::to_string(x) + " beyond numberOfSamples");
                // -1 marks an invalid line; nothing lies further left.
                if (x < -1) return Fault(p + "." + name, std::to_string(x) + " below -1");
            }
        }
        for (const char* name : {"azimuthTime", "sensingTime"})
            if (auto f = CheckDate(burst->pGetElByPath(name), p + "." + name)) return f;
    }
    if (listed > 1) {
        const char* dtPath = "product.imageAnnotation.imageInformation.azimuthTimeInterval";
        double dt = 0;
        if (!NumberOf(e.Text(dtPath), dt) || !(dt > 0)) return Fault(dtPath, e.Text(dtPath));
        double t0 = 0, t1 = 0;
        const BXMLElement* b0 = list->pGetEl("burst", 0);
        const BXMLElement* b1 = list->pGetEl("burst", 1);
        if (!Seconds(b0, "sensingTime", t0))
            return Fault(Indexed(listPath, "burst", 0) + ".sensingTime",
                         TextOf(b0->pGetElByPath("sensingTime")));
        if (!Seconds(b1, "sensingTime", t1))
            return Fault(Indexed(listPath, "burst", 1) + ".sensingTime",
                         TextOf(b1->pGetElByPath("sensingTime")));
        const double spacing = std::trunc((t1 - t0) / dt);
        if (!Within(spacing, 1, double(L)))
            return Fault(Indexed(listPath, "burst", 1) + ".sensingTime",
                         "spacing " + std::to_string(static_cast<long long>(
                                          Within(spacing, -1e9, 1e9) ? spacing : 0)) +
                             " lines for " + std::to_string(L) + "-line bursts");
    }
    return std::nullopt;
}

std::optional<AnnotationFault> CheckDerampValues(const ManifestFileEntry& e) {
    const char* perBurst = "product.swathTiming.samplesPerBurst";
    const char* widthPath = "product.imageAnnotation.imageInformation.numberOfSamples";
    long long n = 0, samples = 0;
    if (!IntegerOf(e.Text(perBurst), n) || !IntegerOf(e.Text(widthPath), samples) || n != samples)
        return Fault(perBurst, e.Text(perBurst) + " for numberOfSamples " + e.Text(widthPath));
    const char* steering = "product.generalAnnotation.productInformation.azimuthSteeringRate";
    if (auto f = CheckNumber(e.Element(steering), steering, -kAny, kAny)) return f;

    const std::string dcList = "product.dopplerCentroid.dcEstimateList";
    if (const BXMLElement* list = e.Element(dcList.c_str()))
        for (int i = 0;; ++i) {
            const BXMLElement* d = list->pGetEl("dcEstimate", i);
            if (!d) break;
            const std::string p = Indexed(dcList, "dcEstimate", i);
            if (auto f = CheckDate(d->pGetElByPath("azimuthTime"), p + ".azimuthTime")) return f;
            if (auto f = CheckNumber(d->pGetElByPath("t0"), p + ".t0", -kAny, kAny)) return f;
            if (auto f = CheckReals(d->pGetElByPath("dataDcPolynomial"), p + ".dataDcPolynomial"))
                return f;
        }
    const std::string fmList = "product.generalAnnotation.azimuthFmRateList";
    if (const BXMLElement* list = e.Element(fmList.c_str()))
        for (int i = 0;; ++i) {
            const BXMLElement* r = list->pGetEl("azimuthFmRate", i);
            if (!r) break;
            const std::string p = Indexed(fmList, "azimuthFmRate", i);
            if (auto f = CheckDate(r->pGetElByPath("azimuthTime"), p + ".azimuthTime")) return f;
            for (const char* name : {"t0", "c0", "c1", "c2"})
                if (auto f = CheckNumber(r->pGetElByPath(name), p + "." + name, -kAny, kAny)) return f;
            if (auto f = CheckReals(r->pGetElByPath("azimuthFmRatePolynomial"),
                                    p + ".azimuthFmRatePolynomial"))
                return f;
        }
    return std::nullopt;
}

}  // namespace sentinel
