/*
 * Builds synthetic radar products on disk: annotation XML assembled as text, a TIFF per
 * measurement, and a manifest that links them. WriteSafe drives the work, taking a fresh copy of
 * the recipe for each measurement, writing its annotation, then streaming its pixels row by row
 * through WriteTiff. WriteTiff and TiffBytes share one layout routine that emits bytes strictly
 * forward through a callback, so the directory offset, known only at the end, is patched into
 * bytes 4 to 7 afterwards. Speckle supplies optional pixel values computed from seed and position
 * alone, with no state kept between calls. The text-editing helpers work on the annotation string
 * before it is saved.
 */
#include "SafeGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace safegen {

namespace {

// Writes in place and never grows the buffer, so b must already reach at + 2; callers resize
// first.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v, bool be) {
    if (be) {
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
    } else {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
}
// Picks each byte by shifting, so the result does not depend on the host's byte order. 0x01020304
// becomes 01 02 03 04 with be set and 04 03 02 01 without. The buffer must already reach at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v, bool be) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (be ? 24 - 8 * i : 8 * i));
}

// Turns an offset into minutes and seconds: 75 gives whole = 75, minute 26 + 1 and 15 seconds, so
// "2021-04-01T05:27:15.000000". Minutes do not carry into the hour, so seconds has to stay from 0
// to below 2040.
std::string Time(double seconds) {
    // 2021-04-01T05:26:00 plus seconds.
    const int whole = int(seconds);
    char buf[64];
    // The width of 9 counts the point and six decimals, so seconds below 10 get a leading zero, as
    // in 05.000000.
    std::snprintf(buf, sizeof buf, "2021-04-01T05:%02d:%09.6f", 26 + whole / 60,
                  seconds - (whole / 60) * 60);
    return buf;
}

// Binary mode keeps line ends as given, and an existing file is replaced.
void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

// Counts matches from 0 in document order, nested ones included, and puts text in as it stands,
// without escaping. On false the document is unchanged.
bool SetElementText(std::string& xml, const std::string& name, const std::string& text, int nth) {
    size_t at = 0;
    for (int i = 0;; ++i) {
        size_t open = xml.find("<" + name, at);
        while (open != std::string::npos) {
            // The character after the name has to end it, or a search for "orbit" would stop at
            // "<orbitList". A name that runs to the end of the text yields 0 and is passed over.
            const char next = open + 1 + name.size() < xml.size() ? xml[open + 1 + name.size()] : 0;
            if (next == '>' || next == ' ' || next == '/') break;
            open = xml.find("<" + name, open + 1);
        }
        if (open == std::string::npos) return false;
        const size_t close = xml.find('>', open);
        if (close == std::string::npos) return false;
        // Resuming from the end of this start tag, not of the whole element, is what lets nested
        // elements of the same name be counted.
        if (i < nth) {
            at = close;
            continue;
        }
        // An empty element has no closing tag to look for, so its "/>" is opened up: "<a/>" with
        // text 5 becomes "<a>5</a>". Attributes stay in place.
        if (xml[close - 1] == '/') {  // <name/>
            xml.replace(close - 1, 2, ">" + text + "</" + name + ">");
            return true;
        }
        // The first closing tag of that name ends the replaced range, so child elements in between
        // are replaced along with the text.
        const size_t end = xml.find("</" + name + ">", close);
        if (end == std::string::npos) return false;
        xml.replace(close + 1, end - close - 1, text);
        return true;
    }
}

// An empty from is found at position 0, so to is then inserted at the front and the result is
// true.
bool ReplaceFirst(std::string& xml, const std::string& from, const std::string& to) {
    const size_t at = xml.find(from);
    if (at == std::string::npos) return false;
    xml.replace(at, from.size(), to);
    return true;
}

// Encodes greedily in packets of at most 128 input bytes. The input 7 7 7 1 2 2 becomes 254 7
// (three times 7), 0 1 (one literal), 255 2 (twice 2). Empty input gives empty output.
std::vector<uint8_t> PackBits(const uint8_t* data, size_t n) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && data[i + run] == data[i]) ++run;
        if (run >= 2) {
            // A run of 2 to 128 is stored as -1 to -127 in one signed byte; -128, which PackBits
            // reserves as a no-op, cannot arise.
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        size_t lit = 1;
        // Literals stop just before a byte that equals its successor, leaving that pair to be
        // coded as a run on the next pass. The bounds test comes before the look at the successor,
        // so the last byte is taken without reading past the end.
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && data[i + lit] == data[i + lit + 1]))
            ++lit;
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), data + i, data + i + lit);
        i += lit;
    }
    return out;
}

namespace {

// The measurement's bytes in file order through put (header, strips, offset and count arrays,
// geo arrays, directory); the directory offset is patched into the header by the caller.
// Strip offsets are 32-bit: false when the file would pass 4 GiB.
bool Layout(int width, int height, int bps, int sampleFormat, int compression, bool be,
            const std::function<void(int, uint8_t*)>& rowFn, int photometric,
            const std::function<void(const uint8_t*, size_t)>& put, uint32_t& dirAt) {
    // Bytes 4 to 7 stay zero here as the place for the directory offset.
    std::vector<uint8_t> b(8, 0);
    b[0] = b[1] = be ? 'M' : 'I';
    Put16(b, 2, 42, be);
    put(b.data(), b.size());
    uint64_t size = b.size();
    std::vector<uint32_t> offsets, counts;
    // One buffer serves all rows, so rowFn has to fill every byte or values of the previous row
    // remain. Samples are expected in little-endian order, since they go out unchanged unless be
    // is set.
    std::vector<uint8_t> row(static_cast<size_t>(width) * bps);
    for (int r = 0; r < height; ++r) {
        rowFn(r, row.data());
        if (be)
            for (int c = 0; c < width; ++c) {
                uint8_t* s = row.data() + size_t(c) * bps;
                if (sampleFormat == 5) {  // complex: each 16-bit half in file order
                    std::swap(s[0], s[1]);
                    std::swap(s[2], s[3]);
                } else {
                    // Reverses the bytes of the whole sample. Doing this to a complex one would
                    // also exchange its two halves, hence the separate branch above.
                    for (int k = 0; k < bps / 2; ++k) std::swap(s[k], s[bps - 1 - k]);
                }
            }
        // Each row is packed on its own because each row is a strip, which a reader must be able
        // to decode alone.
        const std::vector<uint8_t> packed =
            compression == 32773 ? PackBits(row.data(), row.size()) : std::vector<uint8_t>{};
        const uint8_t* data = compression == 32773 ? packed.data() : row.data();
        const size_t n = compression == 32773 ? packed.size() : row.size();
        // Checked before the offset is narrowed to 32 bits. The limit sits 64 KiB below 4 GiB,
        // keeping room for data that follows the strips.
        if (size + n > 0xFFFF0000u) return false;
        offsets.push_back(uint32_t(size));
        counts.push_back(uint32_t(n));
        put(data, n);
        size += n;
    }
    // The tail, its offsets counted from the end of the strips.
    const uint64_t base = size;
    b.clear();
    // File position of the next tail byte. It has to be read before b is resized for an array, or
    // it would point behind that array.
    auto at = [&] { return uint32_t(base + b.size()); };
    auto array32 = [&](const std::vector<uint32_t>& v) {
        const uint32_t where = at();
        const size_t from = b.size();
        b.resize(b.size() + v.size() * 4);
        for (size_t i = 0; i < v.size(); ++i) Put32(b, from + 4 * i, v[i], be);
        return where;
    };
    const uint32_t offAt = array32(offsets), cntAt = array32(counts);
    // Tie point (0,0,0, 10,50,0) and pixel scale, geographic WGS 84.
    const double tie[6] = {0, 0, 0, 10.0, 50.0, 0}, scale[3] = {0.001, 0.001, 0};
    auto arrayD = [&](const double* v, int n) {
        const uint32_t where = at();
        const size_t from = b.size();
        b.resize(b.size() + size_t(n) * 8);
        for (int i = 0; i < n; ++i) {
            uint64_t x;
            // Copying the bits into an integer lets the shifts below choose the byte order, as for
            // the integer fields.
            std::memcpy(&x, &v[i], 8);
            for (int k = 0; k < 8; ++k) b[from + 8 * i + k] = uint8_t(x >> (be ? 56 - 8 * k : 8 * k));
        }
        return where;
    };
    const uint32_t tieAt = arrayD(tie, 6), scaleAt = arrayD(scale, 3);
    // A header of four numbers, the last of which counts the three entries of four that follow.
    // That makes 16 in all, which the loop below and the count in entry 34735 both repeat.
    const uint16_t keys[] = {1, 1, 0, 3, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, 4326};
    const uint32_t keyAt = at();
    const size_t keyFrom = b.size();
    b.resize(b.size() + sizeof keys);
    for (size_t i = 0; i < 16; ++i) Put16(b, keyFrom + 2 * i, keys[i], be);
    // TIFF wants a directory on an even offset. The arrays before it all have even lengths, so the
    // pad is needed only when the strips end on an odd byte, as packed rows can.
    if ((base + b.size()) % 2) b.push_back(0);
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // TIFF requires entries in ascending tag order, so a new one must go in at its sorted place.
    // With a single row the strip offset and byte count each fit into the entry's four value bytes
    // and are stored there directly; with more rows the entry points to the array.
    std::vector<E> e = {{256, 4, 1, uint32_t(width)},
                        {257, 4, 1, uint32_t(height)},
                        {258, 3, 1, uint32_t(bps * 8)},
                        {259, 3, 1, uint32_t(compression)},
                        {262, 3, 1, uint32_t(photometric)},
                        {273, 4, uint32_t(height), height == 1 ? offsets[0] : offAt},
                        {277, 3, 1, 1},
                        {278, 4, 1, 1},
                        {279, 4, uint32_t(height), height == 1 ? counts[0] : cntAt},
                        {284, 3, 1, 1},
                        {339, 3, 1, uint32_t(sampleFormat)},
                        {33550, 12, 3, scaleAt},
                        {33922, 12, 6, tieAt},
                        {34735, 3, 16, keyAt}};
    dirAt = at();
    const size_t dirFrom = b.size();
    // Two bytes of entry count, 14 entries of 12 and four closing bytes: 174 in all. The closing
    // bytes stay zero, which marks this as the last directory.
    b.resize(b.size() + 2 + e.size() * 12 + 4, 0);
    Put16(b, dirFrom, uint16_t(e.size()), be);
    for (size_t i = 0; i < e.size(); ++i) {
        const size_t where = dirFrom + 2 + 12 * i;
        Put16(b, where, e[i].tag, be);
        Put16(b, where + 2, e[i].type, be);
        Put32(b, where + 4, e[i].count, be);
        // A single 16-bit value belongs in the first two of the four value bytes. In big-endian
        // order 1 has to read 00 01 00 00, whereas Put32 would give 00 00 00 01.
        if (e[i].type == 3 && e[i].count == 1)
            Put16(b, where + 8, uint16_t(e[i].value), be);
        else
            Put32(b, where + 8, e[i].value, be);
    }
    put(b.data(), b.size());
    return true;
}

}  // namespace

// Keeps the whole file in memory and returns an empty vector when the layout refuses the size.
std::vector<uint8_t> TiffBytes(int width, int height, int bps, int sampleFormat, int compression,
                               bool be, const std::function<void(int, uint8_t*)>& rowFn,
                               int photometric) {
    std::vector<uint8_t> b;
    uint32_t dirAt = 0;
    if (!Layout(width, height, bps, sampleFormat, compression, be, rowFn, photometric,
                [&](const uint8_t* p, size_t n) { b.insert(b.end(), p, p + n); }, dirAt))
        return {};
    Put32(b, 4, dirAt, be);
    return b;
}

bool WriteTiff(const std::string& path, int width, int height, int bps, int sampleFormat,
               int compression, bool be, const std::function<void(int, uint8_t*)>& rowFn,
               int photometric) {
    // Opening truncates an existing file. The folder has to exist already, as it is not created
    // here.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    uint32_t dirAt = 0;
    if (!Layout(width, height, bps, sampleFormat, compression, be, rowFn, photometric,
                [&](const uint8_t* p, size_t n) {
                    out.write(reinterpret_cast<const char*>(p), std::streamsize(n));
                },
                dirAt))
        return false;
    std::vector<uint8_t> at(4);
    Put32(at, 0, dirAt, be);
    // Back to the header's offset field, which could not be filled before the strips and tail were
    // written.
    out.seekp(4);
    out.write(reinterpret_cast<const char*>(at.data()), 4);
    // Stream errors are sticky, so this one result also reports a failed write of any earlier row.
    return bool(out.flush());
}

namespace {

// splitmix64: a well-mixed 64-bit value of any 64-bit input.
uint64_t Mix(uint64_t x) {
    // Without this addition an input of 0 would come out as 0. All the steps can be undone, so
    // different inputs never give the same output.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A uniform in (0, 1]: 53 bits, never zero (its logarithm is taken).
double Uniform(uint64_t bits) {
    // The shift leaves 0 to 2^53 - 1 and the added 1 moves that to 1 to 2^53, all exact in a
    // double; the result runs from 2^-53 to 1.
    return double((bits >> 11) + 1) * 0x1p-53;
}

}  // namespace

void Speckle::Parts(int row, int column, double& i, double& q) const {
    // Row and column fill separate halves of the key, and the casts to uint32_t keep a negative
    // column from spreading into the row's bits. Mixing the position before the seed is joined
    // matters: otherwise seed 1 at column 0 would repeat seed 0 at column 1.
    const uint64_t key = Mix(seed ^ Mix((uint64_t(uint32_t(row)) << 32) | uint32_t(column)));
    // Box-Muller: the amplitude is Rayleigh, the phase uniform, the parts independent normals.
    const double amplitude = sigma * std::sqrt(-2.0 * std::log(Uniform(key)));
    // The phase needs a second draw, taken by mixing the key again; using the key itself would tie
    // phase to amplitude.
    const double turn = 6.283185307179586 * Uniform(Mix(key));
    i = amplitude * std::cos(turn);
    q = amplitude * std::sin(turn);
}

// Goes through Parts, so detected and complex values of a pixel describe the same sample, apart
// from rounding.
double Speckle::Amplitude(int row, int column) const {
    double i, q;
    Parts(row, column, i, q);
    return std::hypot(i, q);
}

namespace {

template <class T>
T Rounded(double v) {
    // The limits are applied before the cast because converting an out-of-range double to an
    // integer is undefined: 40000 becomes 32767 for int16_t. T must be narrow enough for a double
    // to hold both limits exactly.
    const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
    return T(std::clamp(std::nearbyint(v), lo, hi));
}

}  // namespace

uint32_t Speckle::Complex16(int row, int column) const {
    double i, q;
    Parts(row, column, i, q);
    return uint32_t(uint16_t(Rounded<int16_t>(i))) | uint32_t(uint16_t(Rounded<int16_t>(q))) << 16;
}

uint32_t Speckle::Amplitude16(int row, int column) const {
    return Rounded<uint16_t>(Amplitude(row, column));
}

std::string WriteSafe(const std::string& folderText, const Recipe& recipe) {
    namespace fs = std::filesystem;
    const fs::path folder(folderText);
    fs::create_directories(folder / "annotation");
    fs::create_directories(folder / "measurement");
    const double dt = 0.002;
    std::ostringstream objects;
    for (int m = 0; m < recipe.measurements; ++m) {
        // The callback edits a fresh copy, so a change made for one measurement does not carry
        // over to the next.
        Recipe s = recipe;
        if (recipe.measurement) recipe.measurement(m, s);
        const bool iwSlc = s.mode == "IW" && s.productType == "SLC";
        char num[16];
        std::snprintf(num, sizeof num, "%03d", m + 1);
        // The first measurement gives "s1b-iw1-slc-vv-001" for an IW SLC, the second
        // "s1b-iw1-slc-vh-002". Annotation, TIFF and manifest links all use this stem and have to
        // agree.
        const std::string stem = std::string("s1b-iw1-") + (iwSlc ? "slc" : "grd") + "-v" +
                                 (m ? "h" : "v") + "-" + num;
        const std::string id = "s1biw1" + std::string(m ? "vh" : "vv") + num;
        // Annotation.
        std::ostringstream a;
        // At the default of six digits, 4070000 would be printed as 4.07e+06.
        a.precision(15);
        a << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product>\n<adsHeader>"
          << "<missionId>S1B</missionId><productType>" << s.productType << "</productType>"
          << "<polarisation>VV</polarisation><mode>" << s.mode << "</mode>"
          << "<startTime>" << Time(10) << "</startTime><stopTime>" << Time(10 + s.height * dt)
          << "</stopTime><absoluteOrbitNumber>26269</absoluteOrbitNumber>"
          << "<missionDataTakeId>205463</missionDataTakeId><imageNumber>" << num
          << "</imageNumber></adsHeader>\n<generalAnnotation><productInformation><pass>"
          << s.pass << "</pass><projection>" << s.projection << "</projection>"
          << "<rangeSamplingRate>6.4345238126e+07</rangeSamplingRate>"
          << "<radarFrequency>5.405000454334350e+09</radarFrequency>"
          << "<azimuthSteeringRate>1.590368784</azimuthSteeringRate></productInformation>"
          << "<orbitList count=\"4\">";
        // Orbit states lie at 0, 10, 20 and 30 seconds while the image starts at 10, so up to
        // 10000 lines of 0.002 s fall within them.
        for (int o = 0; o < 4; ++o)
            a << "<orbit><time>" << Time(o * 10.0) << "</time><position><x>"
              << 4000000.0 + o * 70000 << "</x><y>" << 1000000.0 << "</y><z>" << 5500000.0 - o * 50000
              << "</z></position><velocity><x>7000</x><y>-1000</y><z>-2000</z></velocity></orbit>";
        a << "</orbitList><terrainHeightList count=\"2\"><terrainHeight><value>100</value>"
          << "</terrainHeight><terrainHeight><value>300</value></terrainHeight>"
          << "</terrainHeightList><azimuthFmRateList count=\"1\"><azimuthFmRate><azimuthTime>"
          << Time(10) << "</azimuthTime><t0>5.3e-03</t0><azimuthFmRatePolynomial count=\"3\">"
          << "-2.32e+03 4.5e+05 -7.9e+07</azimuthFmRatePolynomial></azimuthFmRate>"
          << "</azimuthFmRateList></generalAnnotation>\n<imageAnnotation><imageInformation>"
          << "<slantRangeTime>5.3e-03</slantRangeTime><rangePixelSpacing>2.33</rangePixelSpacing>"
          << "<azimuthPixelSpacing>13.9</azimuthPixelSpacing><azimuthTimeInterval>" << dt
          << "</azimuthTimeInterval><numberOfSamples>" << s.width << "</numberOfSamples>"
          << "<numberOfLines>" << s.height << "</numberOfLines><pixelValue>"
          << (s.complex ? "Complex" : "Detected") << "</pixelValue><outputPixels>"
          << (s.complex ? "16 bit Signed Integer" : "16 bit Unsigned Integer")
          << "</outputPixels></imageInformation><processingInformation>"
          << "<ellipsoidSemiMajorAxis>6378137</ellipsoidSemiMajorAxis>"
          << "<ellipsoidSemiMinorAxis>6356752.314245</ellipsoidSemiMinorAxis>"
          << "</processingInformation></imageAnnotation>\n<dopplerCentroid><dcEstimateList count=\"1\">"
          << "<dcEstimate><azimuthTime>" << Time(10) << "</azimuthTime><t0>5.35e-03</t0>"
          << "<dataDcPolynomial count=\"3\">-1.79 3.56e+03 -3.3e+06</dataDcPolynomial>"
          << "</dcEstimate></dcEstimateList></dopplerCentroid>\n";
        if (iwSlc) {
            a << "<swathTiming><linesPerBurst>" << s.linesPerBurst << "</linesPerBurst>"
              << "<samplesPerBurst>" << s.width << "</samplesPerBurst><burstList count=\""
              << s.bursts << "\">";
            for (int b = 0; b < s.bursts; ++b) {
                a << "<burst><azimuthTime>" << Time(10 + b * s.burstSpacing * dt)
                  << "</azimuthTime><sensingTime>" << Time(11 + b * s.burstSpacing * dt)
                  << "</sensingTime><firstValidSample count=\"" << s.linesPerBurst << "\">";
                // Writes one number per line of the burst, -1 where the line is invalid, with no
                // trailing space. The last-sample list below uses the same test, so both mark the
                // same lines.
                for (int j = 0; j < s.linesPerBurst; ++j)
                    a << (j < s.invalidLines || j >= s.linesPerBurst - s.invalidLines ? -1 : s.firstValid)
                      << (j + 1 < s.linesPerBurst ? " " : "");
                a << "</firstValidSample><lastValidSample count=\"" << s.linesPerBurst << "\">";
                for (int j = 0; j < s.linesPerBurst; ++j)
                    a << (j < s.invalidLines || j >= s.linesPerBurst - s.invalidLines ? -1 : s.lastValid)
                      << (j + 1 < s.linesPerBurst ? " " : "");
                a << "</lastValidSample></burst>";
            }
            a << "</burstList></swathTiming>\n";
        }
        a << "<geolocationGrid><geolocationGridPointList count=\"4\">";
        // Pairs are pixel first, then line, and their order must match the latitude and longitude
        // arrays below.
        const int corners[4][2] = {{0, 0}, {s.width - 1, 0}, {0, s.height - 1}, {s.width - 1, s.height - 1}};
        // A footprint of about 21 x 22 km: first line to the north, first pixel to the west.
        const double lat[4] = {50.2, 50.2, 50.0, 50.0}, lon[4] = {10.0, 10.3, 10.0, 10.3};
        for (int k = 0; k < 4; ++k)
            a << "<geolocationGridPoint><line>" << corners[k][1] << "</line><pixel>"
              << corners[k][0] << "</pixel><latitude>" << lat[k] << "</latitude><longitude>"
              << lon[k] << "</longitude><height>0</height></geolocationGridPoint>";
        a << "</geolocationGridPointList></geolocationGrid>\n<coordinateConversion>"
          << "<coordinateConversionList count=\"0\"/></coordinateConversion></product>\n";
        std::string annotation = a.str();
        // Runs on the finished text, so an edit here changes neither the TIFF nor the manifest,
        // which still follow the recipe.
        if (s.editAnnotation) s.editAnnotation(m, annotation);
        WriteText(folder / "annotation" / (stem + ".xml"), annotation);

        // Measurement.
        const int bps = s.complex ? 4 : 2;
        auto pixel = s.pixel ? s.pixel : [](int r, int c) { return uint32_t((r * 7 + c * 3) & 0x7fff); };
        WriteTiff((folder / "measurement" / (stem + ".tiff")).string(), s.width, s.height, bps,
                  s.complex ? 5 : 1, s.compression, s.bigEndian, [&](int r, uint8_t* out) {
                      for (int c = 0; c < s.width; ++c) {
                          const uint32_t v = pixel(r, c);
                          // Copies the low bytes of v on a little-endian host: both halves of a
                          // complex sample, or just the 16-bit value of a detected one.
                          std::memcpy(out + size_t(c) * bps, &v, size_t(bps));
                      }
                  });
        // Two entries per measurement, annotation and TIFF, whose IDs differ only by the "product"
        // prefix. The links are relative to the manifest's folder.
        objects << "<dataObject ID=\"product" << id << "\" repID=\"s1Level1ProductSchema\">"
                << "<byteStream mimeType=\"text/xml\"><fileLocation locatorType=\"URL\" href=\"./annotation/"
                << stem << ".xml\"/></byteStream></dataObject>\n"
                << "<dataObject ID=\"" << id << "\" repID=\"s1Level1MeasurementSchema\">"
                << "<byteStream mimeType=\"application/octet-stream\"><fileLocation locatorType=\"URL\" href=\"./measurement/"
                << stem << ".tiff\"/></byteStream></dataObject>\n";
    }
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdu:XFDU xmlns:xfdu=\"urn:ccsds:schema:xfdu:1\">\n"
        "<informationPackageMap/>\n<metadataSection/>\n<dataObjectSection>\n" +
        objects.str() + "</dataObjectSection>\n</xfdu:XFDU>\n";
    WriteText(folder / "manifest.safe", manifest);
    return (folder / "manifest.safe").string();
}

}  // namespace safegen
