/*
 * Supplies three independent building blocks: a fake georeferenced view, a scratch folder and a
 * shapefile writer. GridView converts between pixels and degrees by plain arithmetic, so expected
 * positions can be worked out by hand. TempDir joins names to its folder and returns strings,
 * which the byte helpers and ShapeBuilder::Write take as paths; the folder is removed with the
 * object, which therefore has to outlive the use of its files. ShapeBuilder gathers record
 * contents in memory through chained calls, and Write then adds the record headers, the two file
 * headers and the index.
 */
#pragma once
// Test helpers: a view with a plain degree grid as georeference, shapefiles built record by
// record, and a temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ViewVirtual.h"

// Pixel (col, row) lies at longitude lon0 + col * step, latitude lat0 - row * step; longitudes
// past 180 are given 360 lower, as georeferenced views do. georef false: no reference.
class GridView : public CViewVirtual {
public:
    // The width has to be set here because MapToFile reads it to tell whether the view crosses the
    // date line.
    GridView(int w, int h, double lon0, double lat0, double step, bool georef = true)
        : m_lon0(lon0), m_lat0(lat0), m_step(step), m_georef(georef) {
        m_width = w;
        m_height = h;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return "grid"; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    int GeoTagExist(int) override { return m_georef; }
    int FileToMap(SPoint& p, int channel, bool) override {
        if (!m_georef || channel != 0) return 0;
        double lon = m_lon0 + p.x * m_step;
        // With lon0 179.5 and step 0.25, column 4 gives 180.5 and becomes -179.5, while column 2
        // gives exactly 180 and stays.
        if (lon > 180) lon -= 360;
        // The right side is built before p is assigned, so p.y is still the pixel row here.
        p = {lon, m_lat0 - p.y * m_step};
        return 1;
    }
    int MapToFile(SPoint& p, int channel, bool) override {
        if (!m_georef || channel != 0) return 0;
        double lon = p.x;
        // A view across the date line holds the west longitudes 360 higher.
        if (m_lon0 + (m_width - 1) * m_step > 180 && lon < 0) lon += 360;
        // Nothing is rounded or clamped: in a view starting at 179.5 with step 0.25, longitude 179
        // gives column -2. Line sampling tests rely on such positions outside the image.
        p = {(lon - m_lon0) / m_step, (m_lat0 - p.y) / m_step};
        return 1;
    }

private:
    double m_lon0, m_lat0, m_step;
    bool m_georef;
};

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The random parts of the name keep tests that run at the same time out of each other's
        // folders.
        path = std::filesystem::temp_directory_path() /
               ("cartoio-" + std::to_string(std::random_device{}()) + std::to_string(std::rand()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A file that can't be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A shapefile written record by record: contents are built with the helpers, then Write puts
// ".shp", ".shx" and ".prj" at base.
struct ShapeBuilder {
    // Goes into the file header alone. Records carry their own type, so a test can mix types or
    // contradict the header.
    int type;
    // Each entry starts with the record's type and lacks the 8-byte record header, which Write
    // adds.
    std::vector<std::vector<uint8_t>> contents;

    explicit ShapeBuilder(int headerType) : type(headerType) {}

    // Appends the bytes in host order, which on a little-endian machine is the order shapefiles
    // use inside records.
    static void Int(std::vector<uint8_t>& b, int32_t v) {
        uint8_t x[4];
        std::memcpy(x, &v, 4);
        b.insert(b.end(), x, x + 4);
    }
    static void Dbl(std::vector<uint8_t>& b, double v) {
        uint8_t x[8];
        std::memcpy(x, &v, 8);
        b.insert(b.end(), x, x + 8);
    }
    // Overwrites four bytes in place, highest first, so b must already reach at + 4. The value
    // 9994 is 0x270A and is stored as 00 00 27 0A.
    static void Big(std::vector<uint8_t>& b, size_t at, int32_t v) {
        b[at] = uint8_t(uint32_t(v) >> 24);
        b[at + 1] = uint8_t(uint32_t(v) >> 16);
        b[at + 2] = uint8_t(uint32_t(v) >> 8);
        b[at + 3] = uint8_t(v);
    }
    // The record ends after its type. A nonzero recordType thus gives a shape record cut short,
    // which Header leaves out of the bounding box.
    ShapeBuilder& Null(int recordType = 0) {
        std::vector<uint8_t> c;
        Int(c, recordType);
        contents.push_back(c);
        return *this;
    }
    ShapeBuilder& Point(double x, double y, int recordType = 1) {
        std::vector<uint8_t> c;
        Int(c, recordType);
        Dbl(c, x);
        Dbl(c, y);
        contents.push_back(c);
        return *this;
    }
    static void Box(std::vector<uint8_t>& c, const std::vector<std::vector<double>>& parts) {
        // The limits start inverted so that the first point replaces them; with no points the
        // inverted box is written as it is.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const auto& p : parts)
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                x0 = std::min(x0, p[i]);
                x1 = std::max(x1, p[i]);
                y0 = std::min(y0, p[i + 1]);
                y1 = std::max(y1, p[i + 1]);
            }
        Dbl(c, x0);
        Dbl(c, y0);
        Dbl(c, x1);
        Dbl(c, y1);
    }
    // parts: x, y, x, y, ... per part.
    ShapeBuilder& Poly(int recordType, const std::vector<std::vector<double>>& parts) {
        std::vector<uint8_t> c;
        Int(c, recordType);
        Box(c, parts);
        int points = 0;
        for (const auto& p : parts) points += int(p.size() / 2);
        Int(c, int(parts.size()));
        Int(c, points);
        // The part table holds the index of each part's first point, not a byte offset: parts of 5
        // and 4 points give starts 0 and 5 and a total of 9.
        int start = 0;
        for (const auto& p : parts) {
            Int(c, start);
            start += int(p.size() / 2);
        }
        for (const auto& p : parts)
            for (double v : p) Dbl(c, v);
        contents.push_back(c);
        return *this;
    }
    // Has no part table: the point count follows the box directly.
    ShapeBuilder& Multi(const std::vector<double>& xy, int recordType = 8) {
        std::vector<uint8_t> c;
        Int(c, recordType);
        Box(c, {xy});
        Int(c, int(xy.size() / 2));
        for (double v : xy) Dbl(c, v);
        contents.push_back(c);
        return *this;
    }
    std::vector<uint8_t> Header(size_t bytes) const {
        std::vector<uint8_t> h(100, 0);
        Big(h, 0, 9994);
        // The length is counted in 16-bit words, so a file of the bare 100-byte header gives 50.
        Big(h, 24, int32_t(bytes / 2));
        std::memcpy(&h[28], "\xE8\x03\0\0", 4);
        std::memcpy(&h[32], &type, 4);
        // The bounding box of every record's own box (or point), as readers filter by it.
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const auto& c : contents) {
            int32_t t = 0;
            if (c.size() < 4) continue;
            std::memcpy(&t, c.data(), 4);
            double v[4];
            // Point records (1, 11, 21) have no box, only x and y after the type, so the single
            // position serves as both corners. The size checks, 4 + 16 and 4 + 32 bytes, keep
            // short records from being read past their end.
            if (t % 10 == 1 && c.size() >= 20) {
                std::memcpy(v, c.data() + 4, 16);
                v[2] = v[0], v[3] = v[1];
            } else if (t != 0 && c.size() >= 36) {
                std::memcpy(v, c.data() + 4, 32);
            } else {
                continue;
            }
            box[0] = std::min(box[0], v[0]), box[1] = std::min(box[1], v[1]);
            box[2] = std::max(box[2], v[2]), box[3] = std::max(box[3], v[3]);
        }
        // Without a usable record the box is still inverted, and the header keeps its zeros.
        if (box[0] <= box[2]) std::memcpy(&h[36], box, 32);
        return h;
    }
    void Write(const std::string& base, std::vector<uint8_t>* shpOut = nullptr,
               std::vector<uint8_t>* shxOut = nullptr) const {
        // Room for both headers is reserved first, so that offsets count from the file's start;
        // they are filled last because they need the final sizes.
        std::vector<uint8_t> shp(100), shx(100);
        for (size_t k = 0; k < contents.size(); ++k) {
            const size_t at = shp.size();
            shp.resize(at + 8);
            // Record numbers start at 1. The length next to it leaves out the 8-byte record
            // header: a point of 20 bytes gives 10 words.
            Big(shp, at, int32_t(k + 1));
            Big(shp, at + 4, int32_t(contents[k].size() / 2));
            shp.insert(shp.end(), contents[k].begin(), contents[k].end());
            shx.resize(shx.size() + 8);
            // The index points at the record header, in words: the first record is at 50, and one
            // after a 20-byte point at (100 + 28) / 2 = 64.
            Big(shx, shx.size() - 8, int32_t(at / 2));
            Big(shx, shx.size() - 4, int32_t(contents[k].size() / 2));
        }
        const auto hs = Header(shp.size()), hx = Header(shx.size());
        std::copy(hs.begin(), hs.end(), shp.begin());
        std::copy(hx.begin(), hx.end(), shx.begin());
        if (shpOut) *shpOut = shp;
        if (shxOut) *shxOut = shx;
        WriteBytes(base + ".shp", shp);
        WriteBytes(base + ".shx", shx);
        // Geographic WGS 84, as the coordinates are given.
        std::ofstream(base + ".prj")
            << "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
               "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    }
};
