// Every Sentinel-1 product of the samples folder: manifest, annotation, table rows and tags
// checked against values read independently from the XML (libxml2), measurement pixels
// against libtiff and GDAL, and the geocoding record against the annotation's geolocation
// grid through the sensor model.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "AnnotationCheck.h"
#include "CreateViewStruct.h"
#include "GeocodData.h"
#include "ImportRequest.h"
#include "NullMeter.h"
#include "Orthogen.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "Tops.h"
#include "helpers.h"

#ifdef DARUR_HAVE_GDAL
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include "Needs.h"
#endif

namespace fs = std::filesystem;
using namespace sentinel;

namespace {

// Reads one XML file with libxml2 so that expected values reach the tests by a path independent of
// the reader under test. A file that does not load leaves both pointers null: queries then give
// empty lists, empty text or 0.0 instead of failing. The object owns both pointers and frees them,
// so use it as a local and pass it by reference.
class Xml {
public:
    explicit Xml(const std::string& path) {
        // XML_PARSE_NONET forbids fetching anything over the network, and XML_PARSE_HUGE lifts the
        // parser's built-in size limits, which long annotations could reach. The result is null
        // when the file is absent or malformed.
        doc_ = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        if (doc_) ctx_ = xmlXPathNewContext(doc_);
    }
    ~Xml() {
        // The context refers to the document, so it is freed first.
        if (ctx_) xmlXPathFreeContext(ctx_);
        if (doc_) xmlFreeDoc(doc_);
    }
    // Returns the text of each matched node. Callers query sibling elements separately and pair
    // the lists by index, for example pixel[i] with line[i], which holds as long as each parent
    // carries one of each child. An unloaded file, an invalid expression or no match gives an
    // empty list.
    std::vector<std::string> All(const std::string& xpath) const {
        std::vector<std::string> out;
        if (!ctx_) return out;
        // A match of zero nodes can come back as a result object with a null node set, so both
        // levels are tested before the loop.
        xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx_);
        if (r && r->nodesetval)
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                // Works for elements and for attributes such as @ID alike. The string is allocated
                // by libxml2, so it is copied into the vector and then released with xmlFree.
                xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
                xmlFree(c);
            }
        if (r) xmlXPathFreeObject(r);
        return out;
    }
    std::string One(const std::string& xpath) const {
        auto v = All(xpath);
        return v.empty() ? std::string() : v.front();
    }
    // An absent element counts as 0.0, while text that is present but not numeric makes std::stod
    // throw. Only the leading number is read, so trailing text is ignored.
    double Num(const std::string& xpath) const {
        const std::string s = One(xpath);
        return s.empty() ? 0.0 : std::stod(s);
    }

private:
    xmlDocPtr doc_ = nullptr;
    xmlXPathContextPtr ctx_ = nullptr;
};

// Finds products at any depth by their manifest.safe and returns the folders that hold one. With
// the error code overload a missing samples folder yields an empty list rather than an exception,
// and the tests then skip.
std::vector<fs::path> SafeFolders() {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path dir = fs::path(SamplesDir()) / "sentinel1";
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.path().filename() == "manifest.safe") out.push_back(e.path().parent_path());
    // Directory order is unspecified. Sorting makes runs repeatable and fixes which folder wins
    // where a test keeps the last one that matches a prefix.
    std::sort(out.begin(), out.end());
    return out;
}

// Seconds of day of an ISO time.
double SecondsOfDay(const std::string& t) {
    int h = 0, m = 0;
    double s = 0;
    // Skips the 11 characters of "YYYY-MM-DDT", so the text must be at least that long. For
    // example "2020-01-01T01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. The date is dropped, so two
    // results may be subtracted only when both times fall on the same day.
    std::sscanf(t.c_str() + 11, "%d:%d:%lf", &h, &m, &s);
    return h * 3600 + m * 60 + s;
}

// A small internal raster file to take the georeference tags.
std::string Blank(const TempDir& dir, const std::string& name) {
    CFileLayer layer;
    const std::string p = dir.File(name);
    layer.Create(p.c_str(), 4, 4, 3, 273, 0);
    // Eight bytes are one row of four pixels at two bytes each, which must agree with the width
    // and pixel type given to Create.
    std::vector<uint8_t> row(8, 0);
    for (int y = 0; y < 4; ++y) layer.WriteRow(row.data(), 0, y, 4, 0);
    // The layer is closed before the path is returned, because the callers go on to write tags
    // into the same file by name.
    layer.Close();
    return p;
}

// Compares the tags stored in rdp with the annotation, where s is the window the file is expected
// to hold. Offsets are bytes into each tag. An ASSERT here leaves this helper alone and not the
// calling test, which carries on with its own checks.
void CheckTags(const std::string& rdp, const Xml& a, const GeoTiffSubset& s) {
    // The window tag holds width and height before x and y, unlike GeoTiffSubset, whose
    // initialisers run x, y, width, height.
    const auto w = Tag(rdp, 303, 24);
    EXPECT_EQ(At<int32_t>(w, 8), s.width);
    EXPECT_EQ(At<int32_t>(w, 12), s.height);
    EXPECT_EQ(At<int32_t>(w, 16), s.x);
    EXPECT_EQ(At<int32_t>(w, 20), s.y);
    // The geocoding record is checked against the full image of the annotation, even when s is a
    // small window.
    const int samples = int(a.Num("/product/imageAnnotation/imageInformation/numberOfSamples"));
    const int lines = int(a.Num("/product/imageAnnotation/imageInformation/numberOfLines"));
    const double dt = a.Num("/product/imageAnnotation/imageInformation/azimuthTimeInterval");
    const double fs = a.Num("/product/generalAnnotation/productInformation/rangeSamplingRate");
    const double f0 = a.Num("/product/generalAnnotation/productInformation/radarFrequency");
    const auto g = Tag(rdp, 309, 984);
    // The record starts with its own length. The offsets below mean something only if that is
    // right, hence ASSERT.
    ASSERT_EQ(At<int32_t>(g, 0), 984);
    EXPECT_NEAR(At<double>(g, 16), SecondsOfDay(a.One("/product/adsHeader/startTime")), 1e-6);
    // Time from the first line to the last: n lines have n - 1 intervals, so 5 lines at 0.002 s
    // span 0.008 s.
    EXPECT_NEAR(At<double>(g, 24), (lines - 1) * dt, 1e-9);
    EXPECT_NEAR(At<double>(g, 40), 1 / dt, 1e-6);
    EXPECT_DOUBLE_EQ(At<double>(g, 48), fs);
    // Wavelength in metres, speed of light over carrier frequency: 5.405 GHz gives about 0.0555 m.
    EXPECT_NEAR(At<double>(g, 64), 299792458.0 / f0, 1e-12);
    EXPECT_EQ(At<int32_t>(g, 80), samples);
    EXPECT_EQ(At<int32_t>(g, 84), lines);
    // The annotated time covers the way out and back, so it is halved, then multiplied by the
    // speed of light in km/s. A time of 0.005333 s gives about 799.4 km.
    EXPECT_NEAR(At<double>(g, 104),
                a.Num("/product/imageAnnotation/imageInformation/slantRangeTime") * 0.5 * 299792.458, 1e-9);
    EXPECT_EQ(At<int32_t>(g, 112),
              a.One("/product/generalAnnotation/productInformation/projection") == "Ground Range");
    // The annotation is in metres and the record in kilometres, as with the orbit positions below.
    EXPECT_DOUBLE_EQ(At<double>(g, 832),
                     a.Num("/product/imageAnnotation/processingInformation/ellipsoidSemiMajorAxis") / 1000);
    const int orbits = int(a.All("/product/generalAnnotation/orbitList/orbit").size());
    // The record takes at most six orbit vectors: 17 annotated points give 6, and 4 give 4.
    EXPECT_EQ(At<int32_t>(g, 252), std::min(6, orbits));
    // The first stored vector is the last orbit point before the start.
    const auto times = a.All("/product/generalAnnotation/orbitList/orbit/time");
    const auto xs = a.All("/product/generalAnnotation/orbitList/orbit/position/x");
    const std::string start = a.One("/product/adsHeader/startTime");
    size_t k = 0;
    // ISO times of one fixed layout sort as text in time order, so no parsing is needed. The list
    // is taken as ascending and the last earlier point wins. If no point precedes the start, k
    // stays 0.
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i] < start) k = i;
    // With no orbit points there is nothing to index, and the stored count was already compared
    // with zero above.
    if (!xs.empty()) {
        EXPECT_NEAR(At<double>(g, 400), std::stod(xs[k]) / 1000, 1e-9);
        EXPECT_NEAR(At<double>(g, 224), SecondsOfDay(times[k]), 1e-6);
    }
    // The sampling rate and line rate are stored a second time in this tag, so both copies have to
    // agree with the annotation.
    const auto c = Tag(rdp, 305, 284);
    EXPECT_DOUBLE_EQ(At<double>(c, 52), fs);
    EXPECT_NEAR(At<double>(c, 176), 1 / dt, 1e-6);
    EXPECT_DOUBLE_EQ(At<double>(c, 268), a.Num("/product/imageAnnotation/imageInformation/azimuthPixelSpacing"));
    EXPECT_EQ(TextAt(Tag(rdp, 307, 168), 58, 50), "Sentinel-1");
    EXPECT_EQ(TextAt(Tag(rdp, 1000, 170), 8, 50), "Geographic");
    const auto d = Tag(rdp, 1001, 136);
    EXPECT_EQ(TextAt(d, 8, 50), "WGS 84");
    // The equatorial radius of WGS 84 in kilometres, a constant of the datum and not a value read
    // from the annotation.
    EXPECT_DOUBLE_EQ(At<double>(d, 108), 6378.137);
    // Corners: the grid points at the image corners.
    const auto px = a.All("//geolocationGridPoint/pixel"), ln = a.All("//geolocationGridPoint/line");
    const auto lat = a.All("//geolocationGridPoint/latitude");
    const auto corners = Tag(rdp, 302, 72);
    if (px.size() < 4) {  // a grid without the frame corners gives no corner tag
        EXPECT_TRUE(corners.empty());
        return;
    }
    ASSERT_FALSE(corners.empty());
    for (size_t i = 0; i < px.size(); ++i) {
        if (std::stoi(px[i]) == 0 && std::stoi(ln[i]) == 0) {
            EXPECT_DOUBLE_EQ(At<double>(corners, 8), std::stod(lat[i]));
        }
    }
}

}  // namespace

// Takes each product through reading, the parameter table and the georeference tags. Failed
// EXPECTs are collected and the loop goes on, while a failed ASSERT ends the test, with the trace
// naming the product it happened in.
TEST(SentinelSamples, EveryProductReadsWithItsTableAndTags) {
    const auto folders = SafeFolders();
    if (folders.empty()) GTEST_SKIP() << "no SAFE product under " << SamplesDir() << "/sentinel1";
    TempDir dir;
    for (const fs::path& f : folders) {
        SCOPED_TRACE(f.string());
        auto reader = ReadSafeManifest((f / "manifest.safe").string());
        ASSERT_TRUE(reader);
        Xml manifest((f / "manifest.safe").string());
        // Each measurement image is a data object with this schema name in the manifest, so their
        // number is the image count the reader has to report.
        const auto measurements =
            manifest.All("//dataObject[@repID='s1Level1MeasurementSchema']/@ID");
        ASSERT_EQ(reader->GetImageCount(), int(measurements.size()));
        // The cast is unchecked and relies on ReadSafeManifest handing back a SentinelPlug. It is
        // needed to reach the manifest entries, from which the tests take paths and annotations.
        const auto& entries = static_cast<SentinelPlug*>(reader.get())->Manifest().entries;
        ASSERT_FALSE(entries.empty());
        // Annotations of the product that are on disk are loaded.
        for (const auto& e : entries)
            EXPECT_EQ(bool(e.annotation), fs::exists(e.annotationPath)) << e.id;
        // Without the first annotation there is nothing to compare the table or tags with. The
        // manifest checks above have still been made.
        if (!entries[0].annotation) continue;
        Xml a(entries[0].annotationPath);
        SentinelProduct p;
        reader->FillProduct(p, dir.File("s.rdp"));
        // The rows are addressed by position, so their order is part of what is tested. The exact
        // count also guards the indexes used below.
        ASSERT_EQ(p.parameters.size(), 15u);
        EXPECT_EQ(p.parameters[0].second, a.One("/product/adsHeader/missionId"));
        EXPECT_EQ(p.parameters[1].second, a.One("/product/adsHeader/productType"));
        EXPECT_EQ(p.parameters[2].second, a.One("/product/adsHeader/mode"));
        EXPECT_EQ(p.parameters[3].second, a.One("/product/adsHeader/startTime"));
        EXPECT_EQ(p.parameters[5].second, a.One("/product/adsHeader/absoluteOrbitNumber"));
        EXPECT_EQ(p.parameters[7].second, a.One("/product/generalAnnotation/productInformation/pass"));
        EXPECT_EQ(p.parameters[9].second, a.One("/product/imageAnnotation/imageInformation/numberOfSamples"));
        EXPECT_EQ(p.parameters[10].second, a.One("/product/imageAnnotation/imageInformation/numberOfLines"));
        EXPECT_EQ(p.parameters[12].second, a.One("/product/imageAnnotation/imageInformation/outputPixels"));
        const double aps = a.Num("/product/imageAnnotation/imageInformation/azimuthPixelSpacing");
        // Six significant digits keep the relative error within 5e-6. For example 13.98765432 is
        // written as 13.9877, off by about 4.6e-5, while the tolerance here is about 1.4e-4.
        EXPECT_NEAR(std::stod(p.parameters[14].second), aps, aps * 1e-5);  // six digits
        EXPECT_EQ(p.xmlPages.size(), entries.size() + 1);
        const std::string blank = Blank(dir, "tags.rdp");
        const int samples = int(a.Num("/product/imageAnnotation/imageInformation/numberOfSamples"));
        const int lines = int(a.Num("/product/imageAnnotation/imageInformation/numberOfLines"));
        // Offset 0, 0 with the annotated size stands for the uncut image.
        const GeoTiffSubset whole{0, 0, samples, lines};
        WriteSentinelGeoreference(blank, whole, entries[0]);
        CheckTags(blank, a, whole);
        EXPECT_EQ(At<int32_t>(Tag(blank, 309, 984), 176), 0);  // the whole image: no subset
    }
}

// The checks of damaged annotations pass every real one, and every IW SLC burst list fits.
TEST(SentinelSamples, EveryRealAnnotationPassesTheValueChecks) {
    const auto folders = SafeFolders();
    if (folders.empty()) GTEST_SKIP() << "no SAFE product under " << SamplesDir() << "/sentinel1";
    // Counted so that the test cannot pass by finding nothing to check.
    int checked = 0, bursts = 0;
    for (const fs::path& f : folders) {
        auto reader = ReadSafeManifest((f / "manifest.safe").string());
        ASSERT_TRUE(reader);
        for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            SCOPED_TRACE(e.annotationPath);
            auto fault = CheckConversionValues(e);
            // The message after << is evaluated on failure alone, so fault is not dereferenced
            // when it is empty. The same holds for the two checks below.
            EXPECT_FALSE(fault) << fault->Describe();
            ++checked;
            // The burst and deramping checks are meant for IW SLC swaths, so other modes and
            // product types stop after the general check.
            if (e.Text("product.adsHeader.mode") != "IW" || e.Text("product.adsHeader.productType") != "SLC")
                continue;
            fault = CheckBurstList(e);
            EXPECT_FALSE(fault) << fault->Describe();
            fault = CheckDerampValues(e);
            EXPECT_FALSE(fault) << fault->Describe();
            ++bursts;
        }
    }
    // The sample set must supply at least six annotations, three of them IW SLC. A partial set
    // fails here instead of passing with little tested.
    EXPECT_GE(checked, 6);
    EXPECT_GE(bursts, 3);
}

// Converts a small window of each measurement and compares it byte for byte with the strips
// libtiff decodes, then checks the tags of that window.
TEST(SentinelSamples, ZstdMeasurementsReadThroughLibtiff) {
    const auto folders = SafeFolders();
    if (folders.empty()) GTEST_SKIP() << "no SAFE product under " << SamplesDir() << "/sentinel1";
    // Tested up front, so a libtiff built without the codec is reported as such and not as a
    // series of pixel differences.
    ASSERT_TRUE(TIFFIsCODECConfigured(COMPRESSION_ZSTD)) << "libtiff without ZSTD";
    TempDir dir;
    int converted = 0;
    for (const fs::path& f : folders) {
        auto reader = ReadSafeManifest((f / "manifest.safe").string());
        ASSERT_TRUE(reader);
        SentinelProduct p;
        reader->FillProduct(p, dir.File("m.rdp"));
        for (size_t u = 0; u < p.units.size(); ++u) {
            const auto& e = static_cast<SentinelPlug*>(reader.get())->Manifest().entries;
            std::string tiffPath;
            // A unit carries the id of its manifest entry as its name, which is how it is traced
            // back to the file it reads. If no id matches, the path stays empty and the existence
            // test below skips the unit.
            for (const auto& x : e)
                if (x.id == p.units[u]->GetName()) tiffPath = x.measurementPath;
            if (!fs::exists(tiffPath)) continue;
            // IW SLC swaths are read whole, whatever the window (IwSlcSample below).
            if (p.mode == "IW" && p.productType == "SLC") continue;
            SCOPED_TRACE(tiffPath);
            NullMeter meter;
            // A window of the middle of the image.
            TIFF* probe = TIFFOpen(tiffPath.c_str(), "r");
            ASSERT_TRUE(probe);
            uint32_t tw = 0, th = 0;
            TIFFGetField(probe, TIFFTAG_IMAGEWIDTH, &tw);
            TIFFGetField(probe, TIFFTAG_IMAGELENGTH, &th);
            TIFFClose(probe);
            // Starts away from the origin on both axes, so ignoring either offset would normally
            // show up as wrong pixels. An image of 3000 by 2000 gives x = 1000, y = 1000. Width
            // and height differ, which exposes a swap of the two.
            const GeoTiffSubset s{int(tw / 3), int(th / 2), 37, 5};
            ConsoleApp console;
            ASSERT_TRUE(p.units[u]->Convert(s, &meter));
            const Raster r = ReadRaster(p.units[u]->GetFileName());
            ASSERT_EQ(r.width, 37);
            ASSERT_EQ(r.height, 5);
            TIFF* t = TIFFOpen(tiffPath.c_str(), "r");
            ASSERT_TRUE(t);
            const size_t line = size_t(TIFFScanlineSize(t));
            uint32_t rps = 1;
            TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
            // Room for one full decoded strip, since the encoded strip is read as a unit.
            std::vector<uint8_t> strip(line * rps);
            // Bytes per pixel: type 14 takes four, and the other measurements compared here take
            // two.
            const int bps = r.type == 14 ? 4 : 2;
            for (int y = 0; y < 5; ++y) {
                const uint32_t row = uint32_t(s.y + y);
                // A compressed strip has to be decoded from its start, so the whole strip
                // containing the row is read. The last strip may hold fewer rows, so any result
                // that is not negative counts as success.
                const bool read =
                    TIFFReadEncodedStrip(t, TIFFComputeStrip(t, row, 0), strip.data(), tmsize_t(strip.size())) >= 0;
                EXPECT_TRUE(read);
                // Leaves the loop instead of asserting, so that the TIFF is still closed below.
                if (!read) break;
                // The source position is the row within its strip plus the column offset. The
                // converted image has no padding between rows: at two bytes a pixel its row 2
                // starts at byte 2 * 37 * 2 = 148.
                EXPECT_EQ(std::memcmp(strip.data() + (row % rps) * line + size_t(s.x) * bps,
                                      r.bytes.data() + size_t(y) * 37 * bps, 37 * bps), 0);
            }
            TIFFClose(t);
            // The tags of the window from the measurement's own annotation.
            std::string annotation;
            for (const auto& x : e)
                if (x.id == p.units[u]->GetName()) annotation = x.annotationPath;
            Xml a(annotation);
            CheckTags(p.units[u]->GetFileName(), a, s);
            const auto g = Tag(p.units[u]->GetFileName(), 309, 984);
            // The subset flag is 1 for a window, where the whole image gives 0.
            EXPECT_EQ(At<int32_t>(g, 176), 1);
            // The last line of the window, in lines of the full image: y + 5 - 1.
            EXPECT_DOUBLE_EQ(At<double>(g, 208), s.y + 4);
            ++converted;
        }
    }
    // Skipped units do not count, so at least four real conversions are needed.
    EXPECT_GE(converted, 4);
}

// Recomputes the burst layout of each swath from the XML and compares it with the plan, then
// checks which estimates the deramping input picks for each burst.
TEST(SentinelSamples, IwSlcBurstPlanFromTheAnnotation) {
    const auto folders = SafeFolders();
    fs::path slc;
    for (const auto& f : folders)
        if (f.filename().string().rfind("S1B_IW_SLC", 0) == 0) slc = f;
    if (slc.empty()) GTEST_SKIP() << "IW SLC sample absent";
    auto reader = ReadSafeManifest((slc / "manifest.safe").string());
    ASSERT_TRUE(reader);
    for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
        if (!e.annotation) continue;
        SCOPED_TRACE(e.annotationPath);
        Xml a(e.annotationPath);
        const int L = int(a.Num("//swathTiming/linesPerBurst"));
        const auto sensing = a.All("//burst/sensingTime");
        const double dt = a.Num("//imageInformation/azimuthTimeInterval");
        // Lines from one burst start to the next, cut to a whole number. With L = 1500, a time
        // step of 2.758 s and dt = 0.002055556 s the quotient is about 1341.7, so S = 1341 and the
        // overlap below is (1500 - 1341) / 2 = 79. At least two bursts are needed.
        const int S = int((SecondsOfDay(sensing[1]) - SecondsOfDay(sensing[0])) / dt);
        DeburstPlan plan;
        // The column range is inclusive, hence samples - 1.
        ASSERT_TRUE(PlanDeburstFrom(e, 0, int(a.Num("//imageInformation/numberOfSamples")) - 1, plan));
        EXPECT_EQ(plan.spacing, S);
        EXPECT_EQ(plan.overlap, (L - S) / 2);
        // Columns: the largest first valid sample and the smallest last valid sample.
        int first = 0, last = 1 << 30;
        // Each element lists one value per line of the burst, negative where the line has no valid
        // sample. Those are passed over: 10, -1, 14 gives 14. The result is the column range valid
        // in every line that has data.
        for (const auto& t : a.All("//burst/firstValidSample")) {
            std::istringstream in(t);
            for (int v; in >> v;)
                if (v >= 0) first = std::max(first, v);
        }
        // The search starts from 1 << 30, above any real column, so the first valid value replaces
        // it.
        for (const auto& t : a.All("//burst/lastValidSample")) {
            std::istringstream in(t);
            for (int v; in >> v;)
                if (v >= 0) last = std::min(last, v);
        }
        EXPECT_EQ(plan.firstColumn, first);
        EXPECT_EQ(plan.lastColumn, last);
        DerampInput in;
        ASSERT_TRUE(ReadDerampInput(e, in));
        EXPECT_EQ(in.bursts, int(sensing.size()));
        EXPECT_NE(in.fm[0].c1, 0.0);  // the FM rate comes from azimuthFmRatePolynomial
        // Each burst takes the Doppler-centroid and FM-rate estimates nearest its centre.
        const auto burstTimes = a.All("//burst/azimuthTime");
        const auto dcTimes = a.All("//dcEstimate/azimuthTime");
        const auto dcPolys = a.All("//dcEstimate/dataDcPolynomial");
        const auto fmTimes = a.All("//azimuthFmRate/azimuthTime");
        const auto fmPolys = a.All("//azimuthFmRate/azimuthFmRatePolynomial");
        ASSERT_GT(dcTimes.size(), 1u);
        // Index of the time closest to t. The comparison is strict, so of two equally near
        // estimates the earlier one is kept.
        auto nearest = [](const std::vector<std::string>& times, double t) {
            size_t best = 0;
            for (size_t i = 0; i < times.size(); ++i)
                if (std::fabs(SecondsOfDay(times[i]) - t) < std::fabs(SecondsOfDay(times[best]) - t))
                    best = i;
            return best;
        };
        std::set<double> used;
        for (size_t b = 0; b < burstTimes.size(); ++b) {
            const double centre = SecondsOfDay(burstTimes[b]) + L / 2 * dt;
            // The polynomial is a list of coefficients in one text, and std::stod stops after the
            // first, which is c0. Both sides come from the same decimal text, so exact equality is
            // expected.
            EXPECT_EQ(in.dc[b].c0, std::stod(dcPolys[nearest(dcTimes, centre)])) << "burst " << b;
            EXPECT_EQ(in.fm[b].c0, std::stod(fmPolys[nearest(fmTimes, centre)])) << "burst " << b;
            used.insert(in.dc[b].c0);
        }
        EXPECT_GT(used.size(), 1u);  // not one estimate for the whole swath
        CDerampingInfo d;
        ASSERT_TRUE(d.Build(in));
        // Phase is sampled three lines after the middle of the burst and again at its last line,
        // where it must differ from zero.
        EXPECT_TRUE(std::isfinite(d.Phase(L / 2 + 3, 100)));
        EXPECT_NE(d.Phase(L - 1, 100), 0.0);
    }
}

// Writes the geocoding record, reads it back and projects each annotated grid point through the
// sensor model. The distance to the annotated position tests the orbit, timing and range fields
// together.
TEST(SentinelSamples, GeolocationGridThroughTheGeocodingRecord) {
    const auto folders = SafeFolders();
    int checked = 0;
    TempDir dir;
    for (const auto& f : folders) {
        const std::string n = f.filename().string();
        if (n.rfind("S1A_S3_SLC", 0) != 0 && n.rfind("S1B_IW_GRDH", 0) != 0) continue;
        auto reader = ReadSafeManifest((f / "manifest.safe").string());
        ASSERT_TRUE(reader);
        const auto& e = static_cast<SentinelPlug*>(reader.get())->Manifest().entries[0];
        if (!e.annotation) continue;
        SCOPED_TRACE(e.annotationPath);
        Xml a(e.annotationPath);
        const int samples = int(a.Num("//imageInformation/numberOfSamples"));
        const int lines = int(a.Num("//imageInformation/numberOfLines"));
        const std::string rdp = Blank(dir, "g.rdp");
        WriteSentinelGeoreference(rdp, {0, 0, samples, lines}, e);
        const auto tag = Tag(rdp, 309, 984);
        Geocod_Data_Struct r;
        // The record is decoded from the bytes in the file, so the stored form is what gets
        // tested.
        ASSERT_EQ(GeocodingTagFromBytes(tag.data(), tag.size(), &r), 1);
        if (r.flag_gnd_projection) continue;  // ground range: the polynomial is not annotated here
        COrthogen o;
        o.InitLagrange(0, r);
        const auto line = a.All("//geolocationGridPoint/line"), pixel = a.All("//geolocationGridPoint/pixel");
        const auto lat = a.All("//geolocationGridPoint/latitude"), lon = a.All("//geolocationGridPoint/longitude");
        const auto h = a.All("//geolocationGridPoint/height");
        double worst = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            // The grid line gives the acquisition time, the time gives the interpolated orbit
            // state, and the pixel gives the range. Together with the annotated height these
            // locate the point.
            const double tl = o.time_line(std::stod(line[i]), &r);
            const fVector st = o.m_kepleria.Lagrange(&tl, 7);
            double M[3][3];
            CKepleria::matr_bariz(st, M);
            const Geopoint G = o.Process_Geocoding(&r, o.data_Rsl(std::stod(pixel[i]), &r), st, M,
                                                   std::stod(h[i]) / 1000, 90);
            // A kind of -1 means that no ground point came out, so its coordinates must not be
            // compared.
            ASSERT_NE(G.kind, -1);
            Geopoint want;
            // The model works in radians and kilometres, whereas the annotation gives degrees and
            // metres. CalcCartesian then supplies the x, y and z used for the distance.
            want.latitude = std::stod(lat[i]) * M_PI / 180;
            want.longitude = std::stod(lon[i]) * M_PI / 180;
            want.height = std::stod(h[i]) / 1000;
            CalcCartesian(want);
            // Straight-line distance in space, turned from kilometres into metres: differences of
            // 0.001, 0.002 and 0.002 km give 3 m. The largest over the grid is kept, so one bad
            // point is enough to fail.
            worst = std::max(worst, std::hypot(G.x - want.x, G.y - want.y, G.z - want.z) * 1000);
        }
        std::printf("%s: %zu grid points, worst %.2f m\n", n.c_str(), line.size(), worst);
        EXPECT_LT(worst, 5.0);
        ++checked;
    }
    // Ground range products leave the loop before being counted, so the test skips unless a slant
    // range product was checked.
    if (!checked) GTEST_SKIP() << "stripmap SLC sample absent";
}

#ifdef DARUR_HAVE_GDAL
TEST(SentinelSamples, GdalSafeReadingOfTheSmallProductIsThePixelOracle) {
    const fs::path src = fs::path(SamplesDir()) / "sentinel1" / "gdal_SAFE_FAKE" / "test.SAFE";
    if (!fs::exists(src / "manifest.safe")) GTEST_SKIP() << "GDAL's small SAFE absent: " << src;
    TempDir dir;
    // A copy with the calibration files GDAL's SAFE driver insists on (the sample has none).
    const fs::path copy = dir.Path() / "test.SAFE";
    // The calibration stubs are written into this copy, so the samples folder stays unchanged.
    fs::copy(src, copy, fs::copy_options::recursive);
    // Each annotation gets a stub named after it with an empty vector list. The calibration folder
    // made along the way lies inside the folder being listed, but it has no .xml extension and so
    // is passed over if it turns up.
    for (const auto& e : fs::directory_iterator(copy / "annotation"))
        if (e.path().extension() == ".xml")
            dir.Write("test.SAFE/annotation/calibration/calibration-" + e.path().filename().string(),
                      "<?xml version=\"1.0\"?><calibration><calibrationVectorList count=\"0\"/></calibration>");
    // The drivers have to be registered before GDALOpen can recognise the product.
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen((copy / "manifest.safe").c_str(), GA_ReadOnly);
    DARUR_NEEDS_INSTALLED(ds, "GDAL cannot open the SAFE copy");
    auto reader = ReadSafeManifest((copy / "manifest.safe").string());
    ASSERT_TRUE(reader);
    SentinelProduct p;
    reader->FillProduct(p, dir.File("g.rdp"));
    ASSERT_EQ(p.units.size(), 2u);
    ConsoleApp console;
    NullMeter meter;
    int compared = 0;
    for (int b = 1; b <= GDALGetRasterCount(ds); ++b) {
        GDALRasterBandH band = GDALGetRasterBand(ds, b);
        const char* pol = GDALGetMetadataItem(band, "POLARIZATION", nullptr);
        ASSERT_TRUE(pol);
        // Turns a polarisation such as "VV" into "-vv-", the form in which it appears in
        // measurement file names. The hyphens keep the two letters from matching inside another
        // word.
        const std::string tag = std::string("-") + char(std::tolower(pol[0])) + char(std::tolower(pol[1])) + "-";
        for (const auto& u : p.units) {
            const auto& entries = static_cast<SentinelPlug*>(reader.get())->Manifest().entries;
            const auto it = std::find_if(entries.begin(), entries.end(), [&](const ManifestFileEntry& e) {
                return e.id == u->GetName();
            });
            if (it == entries.end() || it->measurementPath.find(tag) == std::string::npos) continue;
            // A window of zero size asks for the complete image, as the size comparison below
            // confirms.
            ASSERT_TRUE(u->Convert({0, 0, 0, 0}, &meter));
            const Raster r = ReadRaster(u->GetFileName());
            const int w = GDALGetRasterBandXSize(band), h = GDALGetRasterBandYSize(band);
            ASSERT_EQ(r.width, w);
            ASSERT_EQ(r.height, h);
            std::vector<uint16_t> want(size_t(w) * h);
            // The buffer has the size of the band, so GDAL does no resampling and the values can
            // be compared as raw 16-bit words.
            ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, w, h, want.data(), w, h, GDT_UInt16, 0, 0), CE_None);
            EXPECT_EQ(std::memcmp(want.data(), r.bytes.data(), want.size() * 2), 0) << pol;
            // The window tag describes the image written, not the annotation's larger size.
            const auto win = Tag(u->GetFileName(), 303, 24);
            EXPECT_EQ(At<int32_t>(win, 8), w);
            ++compared;
        }
    }
    GDALClose(ds);
    // Two band and unit pairs must have matched. Otherwise an unmatched polarisation would go
    // unnoticed.
    EXPECT_EQ(compared, 2);
}

// Unpacks the XML files and the manifest alone, which also sets up the case of a product whose
// measurements are absent.
TEST(SentinelSamples, ZippedProductReadsThroughItsManifestAndAnnotations) {
    fs::path zip;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(SamplesDir()) / "sentinel1", ec))
        if (e.path().extension() == ".zip") zip = e.path();
    if (zip.empty()) GTEST_SKIP() << "no zipped SAFE product";
    // Unpack the manifest and annotations with GDAL's zip reader (the plug-in reads folders).
    TempDir dir;
    char** list = VSIReadDirRecursive(("/vsizip/" + zip.string()).c_str());
    ASSERT_TRUE(list);
    std::string manifest;
    for (char** f = list; *f; ++f) {
        const std::string name = *f;
        // Measurement images are left in the archive.
        if (name.find(".xml") == std::string::npos && name.find("manifest.safe") == std::string::npos) continue;
        VSILFILE* in = VSIFOpenL(("/vsizip/" + zip.string() + "/" + name).c_str(), "rb");
        if (!in) continue;
        std::string bytes;
        char buf[65536];
        // Reads blocks of up to 64 KiB until nothing more comes. The length is passed to append,
        // so zero bytes do not cut the content short.
        for (size_t n; (n = VSIFReadL(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
        VSIFCloseL(in);
        // Written under its path within the archive, which keeps the folder layout that the
        // manifest relies on to find its annotations.
        const std::string out = dir.Write(name, bytes);
        // The length is tested first because a shorter name would make the start position wrap
        // round and compare throw. "X.SAFE/manifest.safe" has 20 characters and is compared from
        // position 7.
        if (name.size() >= 13 && name.compare(name.size() - 13, 13, "manifest.safe") == 0) manifest = out;
    }
    CSLDestroy(list);
    ASSERT_FALSE(manifest.empty());
    auto reader = ReadSafeManifest(manifest);
    ASSERT_TRUE(reader);
    const auto& entries = static_cast<SentinelPlug*>(reader.get())->Manifest().entries;
    ASSERT_FALSE(entries.empty());
    ASSERT_TRUE(entries[0].annotation);
    Xml a(entries[0].annotationPath);
    EXPECT_EQ(reader->GetWidth(), int(a.Num("//imageInformation/numberOfSamples")));
    const std::string blank = Blank(dir, "z.rdp");
    const GeoTiffSubset whole{0, 0, reader->GetWidth(), reader->GetHeight()};
    WriteSentinelGeoreference(blank, whole, entries[0]);
    CheckTags(blank, a, whole);
    // No measurement in the archive: nothing to convert, every listed image named as missing.
    SentinelProduct p;
    reader->FillProduct(p, dir.File("zz.rdp"));
    EXPECT_TRUE(p.units.empty());
    EXPECT_EQ(p.missing.size(), entries.size());
    EXPECT_FALSE(static_cast<SentinelPlug*>(reader.get())->Usable());
}
#endif

// The plug-in's command as the batch console runs it, on the product small enough to import
// whole: one file per measurement, named by its image number, with its tags.
TEST(SentinelSamples, ConsoleImportOfTheSmallProduct) {
    const fs::path manifest =
        fs::path(SamplesDir()) / "sentinel1" / "gdal_SAFE_FAKE" / "test.SAFE" / "manifest.safe";
    if (!fs::exists(manifest)) GTEST_SKIP() << "GDAL's small SAFE sample absent";
    TempDir dir;
    ConsoleApp console;
    NullMeter meter;
    CreateViewStruct view{};
    const std::string out = dir.File("small.rdp");
    // The request holds plain pointers to the path, view and meter, so these must stay alive until
    // FormatInfoProc returns.
    ImportRequest request{out.c_str(), &view, &meter, 0};
    ASSERT_EQ(FormatInfoProc(0, manifest.c_str(), 13, &request, 0, nullptr, 1), 1u);
    auto reader = ReadSafeManifest(manifest.string());
    ASSERT_TRUE(reader);
    int checked = 0;
    for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries) {
        // The requested name serves as a stem: "small.rdp" with image number 001 becomes
        // "small_001.rdp".
        const std::string rdp = dir.File("small_" + e.Text("product.adsHeader.imageNumber") + ".rdp");
        SCOPED_TRACE(rdp);
        const Raster r = ReadRaster(rdp);
        ASSERT_GT(r.width, 0);
        EXPECT_EQ(r.type, 3);
        Xml a(e.annotationPath);
        // The window is the size of the raster written, because the annotation of this product
        // states a larger one.
        CheckTags(rdp, a, {0, 0, r.width, r.height});
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// GDAL's small product has a grid of one point: no frame corners, so no tag 302.
TEST(SentinelSamples, AGridWithoutTheFrameCornersWritesNoCorners) {
    const fs::path manifest =
        fs::path(SamplesDir()) / "sentinel1" / "gdal_SAFE_FAKE" / "test.SAFE" / "manifest.safe";
    if (!fs::exists(manifest)) GTEST_SKIP() << "GDAL's small SAFE sample absent";
    auto reader = ReadSafeManifest(manifest.string());
    ASSERT_TRUE(reader);
    const auto& e = static_cast<SentinelPlug*>(reader.get())->Manifest().entries[0];
    ASSERT_TRUE(e.annotation);
    TempDir dir;
    const std::string rdp = Blank(dir, "c.rdp");
    // The tags do not depend on the pixels of the blank file, so a plain window size is enough
    // here.
    WriteSentinelGeoreference(rdp, {0, 0, 256, 167}, e);
    // A size of 0 shows that the tag was not written at all, as opposed to written with empty
    // corners.
    EXPECT_EQ(GetSizeTag(rdp.c_str(), 0, 302), 0);
    EXPECT_EQ(GetSizeTag(rdp.c_str(), 0, 303), 24);  // the window is still described
}

// The IW SLC sample as the console converts each of its swaths (bursts merged, no deramping),
// one measurement per test as each is a swath of about a gigabyte. The window handed over is
// the first measurement's size, as the console used to give: every swath still comes out
// whole at its own merged size, from its own annotation and measurement.
class IwSlcSample : public ::testing::TestWithParam<const char*> {};

// Works out the merged size from the annotation, converts the swath, and compares the size, the
// first row of pixels and the tags. The parameter is the image number of the swath.
TEST_P(IwSlcSample, EachSwathMergesAtItsOwnSize) {
    fs::path slc;
    for (const auto& f : SafeFolders())
        if (f.filename().string().rfind("S1B_IW_SLC", 0) == 0) slc = f;
    if (slc.empty()) GTEST_SKIP() << "IW SLC sample absent";
    auto reader = ReadSafeManifest((slc / "manifest.safe").string());
    ASSERT_TRUE(reader);
    TempDir dir;
    SentinelProduct p;
    reader->FillProduct(p, dir.File("iw.rdp"));
    const ManifestFileEntry* entry = nullptr;
    for (const auto& e : static_cast<SentinelPlug*>(reader.get())->Manifest().entries)
        if (e.annotation && e.Text("product.adsHeader.imageNumber") == GetParam()) entry = &e;
    // These files are large and may be present in part, so an absent one skips its own case and
    // leaves the others to run.
    if (!entry || !fs::exists(entry->measurementPath))
        GTEST_SKIP() << "measurement " << GetParam() << " absent";
    IOutputUnit* unit = nullptr;
    for (const auto& u : p.units)
        if (u->GetName() == entry->id) unit = u.get();
    ASSERT_TRUE(unit);

    // The merged size from the annotation's own numbers.
    Xml a(entry->annotationPath);
    const int L = int(a.Num("//swathTiming/linesPerBurst"));
    const auto sensing = a.All("//burst/sensingTime");
    const int B = int(sensing.size());
    const double dt = a.Num("//imageInformation/azimuthTimeInterval");
    const int S = int((SecondsOfDay(sensing[1]) - SecondsOfDay(sensing[0])) / dt);
    // Half the overlap is cut from each side of a seam between two bursts.
    const int H = (L - S) / 2;
    int first = 0, last = 1 << 30, lead = 0, trail = 0;
    const auto firsts = a.All("//burst/firstValidSample"), lasts = a.All("//burst/lastValidSample");
    for (size_t b = 0; b < firsts.size(); ++b) {
        std::istringstream in(firsts[b]);
        std::vector<int> v;
        for (int x; in >> x;) v.push_back(x);
        for (int x : v)
            if (x >= 0) first = std::max(first, x);
        // Counts the lines without valid samples at the top of the first burst: -1, -1, 5 gives 2.
        // The reverse search below counts those at the bottom of the last burst. Such lines inside
        // the swath lie near the seams and are not counted here.
        if (b == 0) lead = int(std::find_if(v.begin(), v.end(), [](int x) { return x >= 0; }) - v.begin());
        if (b + 1 == firsts.size())
            trail = int(std::find_if(v.rbegin(), v.rend(), [](int x) { return x >= 0; }) - v.rbegin());
    }
    for (const auto& t : lasts) {
        std::istringstream in(t);
        for (int x; in >> x;)
            if (x >= 0) last = std::min(last, x);
    }
    const int wantWidth = last - first + 1;
    // There are B - 1 seams and each removes H lines from both neighbours. With B = 9, L = 1500, H
    // = 79 and 20 empty lines at each end: 13500 - 1264 - 40 = 12196.
    const int wantHeight = B * L - 2 * H * (B - 1) - lead - trail;
    // Fixed numbers for one swath, so that an error in the formula above cannot hide behind the
    // same error in the converter.
    if (std::string(GetParam()) == "002") {  // IW2, larger than the first measurement (IW1)
        EXPECT_EQ(wantWidth, 24332);
        EXPECT_EQ(wantHeight, 13535);
    }
    // The measurement holds the annotation's image, as libtiff reads it.
    TIFF* t = TIFFOpen(entry->measurementPath.c_str(), "r");
    ASSERT_TRUE(t);
    uint32_t tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &th);
    EXPECT_EQ(int(tw), int(a.Num("//imageInformation/numberOfSamples")));
    // In the file the bursts stand one below the other at full length, overlaps included.
    EXPECT_EQ(int(th), B * L);

    ConsoleApp console;
    NullMeter meter;
    // Both switches are set before Convert. With deramping off the samples keep their measured
    // values, which the byte comparison below depends on.
    unit->SetDeburst(1);
    unit->SetDeramp(0);
    ASSERT_TRUE(unit->Convert({0, 0, p.width, p.height}, &meter));
    const std::string out = unit->GetFileName();
    CFileLayer layer;
    ASSERT_EQ(layer.Open(out.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(layer.Width(), wantWidth);
    EXPECT_EQ(layer.Height(), wantHeight);
    // Written row 0 is file row `lead` from column `first`.
    std::vector<uint8_t> row(size_t(wantWidth) * 4), strip(size_t(TIFFStripSize(t)));
    layer.ReadRow(row.data(), 0, 0, wantWidth);
    layer.Close();
    uint32_t rps = 1;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
    // Decodes the strip that holds the first line with valid samples, which is the line the merged
    // image has to start with.
    ASSERT_GE(TIFFReadEncodedStrip(t, TIFFComputeStrip(t, uint32_t(lead), 0), strip.data(),
                                   tmsize_t(strip.size())), 0);
    EXPECT_EQ(std::memcmp(strip.data() + (uint32_t(lead) % rps) * tw * 4 + size_t(first) * 4,
                          row.data(), row.size()), 0);
    TIFFClose(t);
    const auto window = Tag(out, 303, 24);
    EXPECT_EQ(At<int32_t>(window, 8), wantWidth);
    EXPECT_EQ(At<int32_t>(window, 12), wantHeight);
    EXPECT_EQ(At<int32_t>(window, 16), first);
    // Here the record gives the merged number of lines, not the B * L lines of the annotation.
    EXPECT_EQ(At<int32_t>(Tag(out, 309, 984), 84), wantHeight);
    // The corners are the whole swath's, from its own grid.
    const auto px = a.All("//geolocationGridPoint/pixel"), ln = a.All("//geolocationGridPoint/line");
    const auto lat = a.All("//geolocationGridPoint/latitude");
    const auto corners = Tag(out, 302, 72);
    ASSERT_FALSE(corners.empty());
    for (size_t i = 0; i < px.size(); ++i) {
        // The lower right corner. The last grid line may be numbered th - 1 or one past it, hence
        // >=. Its latitude sits at offset 56, whereas CheckTags reads that of the upper left
        // corner at offset 8.
        if (std::stoi(px[i]) == int(tw) - 1 && std::stoi(ln[i]) >= int(th) - 1) {
            EXPECT_DOUBLE_EQ(At<double>(corners, 56), std::stod(lat[i]));
        }
    }
}

// These must equal the imageNumber text including the leading zeros, because they are compared as
// strings. Each value runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(SentinelSamples, IwSlcSample, ::testing::Values("001", "002", "004"));
