// The map points of a Sentinel-1 GRD in the viewer, from the tags its importer writes (the
// sensor model at the terrain height of the geolocation grid it keeps as tie points), against
// the geolocation grid of the product's own annotation read apart with libxml2: at the grid's
// points, between them, in the status bar of a viewer frame, and in its tie-point tool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AnnotationXml.h"
#include "ByteRdp.h"
#include "DialogLayout.h"
#include "DmsText.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "GCPToolDlg.h"
#include "GeoTransform.h"
#include "ImageGeolocation.h"
#include "LoadFormats.h"
#include "RDPTagFunctions.h"
#include "Samples.h"
#include "SentinelPlugin.h"
#include "SentinelReader.h"
#include "TempDir.h"
#include "UiWait.h"
#include "ViewRasterRDP.h"
#include "ViewRect.h"
#include "ViewerEntry.h"
#include "geolocation_accuracy.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Metres between two points on the sphere of the Earth's mean radius.
double Metres(double lat1, double lon1, double lat2, double lon2) {
    const double dy = (lat2 - lat1) * kDeg, dx = (lon2 - lon1) * kDeg * std::cos(lat1 * kDeg);
    return 6371008.8 * std::hypot(dx, dy);
}

// A window of the product as its importer writes it: a raster of the window's size (a byte
// ramp) with the georeference tags of the window.
std::string WindowRaster(const std::string& path, const sentinel::ManifestFileEntry& e,
                         const GeoTiffSubset& w) {
    if (!WriteByteRdp(path, w.width, w.height,
                      [&](int x, int y) { return BYTE((x + y) * 255 / (w.width + w.height)); }))
        return {};
    sentinel::WriteSentinelGeoreference(path, w, e);
    return path;
}

// The annotation's geolocation grid: its points by (line, pixel), each line's points at the
// same pixels.
struct AnnotationGrid {
    std::vector<double> lines, pixels;
    struct Point {
        double lat, lon, height, timeLine;  // timeLine: the line of the point's azimuth time
    };
    std::map<std::pair<double, double>, Point> points;

    explicit AnnotationGrid(const testxml::XmlDoc& a) {
        const std::string p = "//geolocationGrid/geolocationGridPointList/geolocationGridPoint/";
        const auto line = a.Nums(p + "line"), pixel = a.Nums(p + "pixel");
        const auto lat = a.Nums(p + "latitude"), lon = a.Nums(p + "longitude"),
                   h = a.Nums(p + "height");
        const auto times = a.All(p + "azimuthTime");
        const double start = testxml::IsoSeconds(
            a.One("//imageAnnotation/imageInformation/productFirstLineUtcTime"));
        const double interval = a.Num("//imageAnnotation/imageInformation/azimuthTimeInterval");
        for (size_t i = 0; i < line.size() && i < times.size(); ++i) {
            points[{line[i], pixel[i]}] = {lat[i], lon[i], h[i],
                                           (testxml::IsoSeconds(times[i]) - start) / interval};
            lines.push_back(line[i]);
            pixels.push_back(pixel[i]);
        }
        for (auto* v : {&lines, &pixels}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
    }
    bool Ok() const {
        return lines.size() > 1 && pixels.size() > 1 &&
               points.size() == lines.size() * pixels.size();
    }

    // The grid's bilinear interpolation of latitude and longitude at a pixel and line inside it.
    void At(double pixel, double line, double* lat, double* lon) const {
        const size_t j =
            size_t(std::upper_bound(lines.begin(), lines.end() - 1, line) - lines.begin()) - 1;
        const size_t i =
            size_t(std::upper_bound(pixels.begin(), pixels.end() - 1, pixel) - pixels.begin()) - 1;
        const double v = (line - lines[j]) / (lines[j + 1] - lines[j]);
        const double u = (pixel - pixels[i]) / (pixels[i + 1] - pixels[i]);
        const Point& a = points.at({lines[j], pixels[i]});
        const Point& b = points.at({lines[j], pixels[i + 1]});
        const Point& c = points.at({lines[j + 1], pixels[i]});
        const Point& d = points.at({lines[j + 1], pixels[i + 1]});
        *lat = (1 - v) * ((1 - u) * a.lat + u * b.lat) + v * ((1 - u) * c.lat + u * d.lat);
        *lon = (1 - v) * ((1 - u) * a.lon + u * b.lon) + v * ((1 - u) * c.lon + u * d.lon);
    }
};

// Each ground-range annotation of the samples whose product is large enough for the window.
template <class F>
int ForEachGroundRange(const GeoTiffSubset& window, F f) {
    TempDir scratch;
    int checked = 0;
    for (const auto& m :
         geoacc::Manifests(SamplePath("sentinel1"), scratch.Path().string(), nullptr)) {
        auto reader = sentinel::ReadSafeManifest(m);
        EXPECT_TRUE(reader) << m;
        if (!reader) continue;
        for (const auto& e :
             static_cast<sentinel::SentinelPlug*>(reader.get())->Manifest().entries) {
            if (!e.annotation) continue;
            testxml::XmlDoc a(e.annotationPath);
            if (!a.Ok() || a.One("//productInformation/projection") != "Ground Range") continue;
            const int samples = int(a.Num("//imageAnnotation/imageInformation/numberOfSamples"));
            const int lines = int(a.Num("//imageAnnotation/imageInformation/numberOfLines"));
            if (window.x + window.width > samples || window.y + window.height > lines)
                continue;  // a cut-down product
            SCOPED_TRACE(e.annotationPath);
            geoacc::Result own;
            std::string why;
            if (!geoacc::Evaluate(e, scratch.File("acc.rdp"), &own, &why)) continue;
            const AnnotationGrid grid(a);
            EXPECT_TRUE(grid.Ok());
            if (!grid.Ok()) continue;
            const std::string rdp = WindowRaster(scratch.File("grd.rdp"), e, window);
            EXPECT_FALSE(rdp.empty());
            if (rdp.empty()) continue;
            f(e, grid, own, rdp);
            ++checked;
        }
    }
    return checked;
}

// Every grid point in a window around pixel (8200, 5344), and the middle of every grid cell
// there: the viewer's map point of the point's line (from its azimuth time) and pixel lies
// where the grid puts it, to the model's accuracy on the annotation (5 m where the annotation
// agrees with itself, else its own disagreement and 1 m); between the points where the grid
// interpolates, to a few metres. The way back gives the same pixel.
TEST(SarGeolocation, Sentinel1GrdMapPointsAgainstTheAnnotationGrid) {
    const GeoTiffSubset window{6000, 3800, 3200, 2400};
    const int checked = ForEachGroundRange(window, [&](const sentinel::ManifestFileEntry& e,
                                                       const AnnotationGrid& grid,
                                                       const geoacc::Result& own,
                                                       const std::string& rdp) {
        CViewRasterRDP view;
        CreateViewStruct request{};
        request.uOptions = 0x8;
        request.iStretchMode = 4;
        request.dUpper = 1;
        ASSERT_EQ(view.Create(rdp.c_str(), &request, nullptr, 1), 1);
        ASSERT_NE(view.GetImageGeolocation(), nullptr);
        EXPECT_EQ(view.GetImageGeolocation()->Source(), CImageGeolocation::kSensorModel);
        const auto inside = [&](double column, double line) {
            return column >= 0 && column <= window.width - 1 && line >= 0 &&
                   line <= window.height - 1;
        };
        std::vector<double> off, between;
        for (const auto& [at, p] : grid.points) {
            const double column = at.second - window.x, line = p.timeLine - window.y;
            if (!inside(column, line)) continue;
            SPoint q{column, line};
            ASSERT_EQ(view.FileToMap(q, 0, false), 1) << at.first << " " << at.second;
            off.push_back(Metres(p.lat, p.lon, q.y, q.x));
            ASSERT_EQ(view.MapToFile(q, 0, false), 1);
            EXPECT_NEAR(q.x, column, 0.5);
            EXPECT_NEAR(q.y, line, 0.5);
        }
        for (size_t j = 0; j + 1 < grid.lines.size(); ++j)
            for (size_t i = 0; i + 1 < grid.pixels.size(); ++i) {
                const double pixel = (grid.pixels[i] + grid.pixels[i + 1]) / 2;
                const double line = (grid.lines[j] + grid.lines[j + 1]) / 2;
                if (!inside(pixel - window.x, line - window.y)) continue;
                double lat, lon;
                grid.At(pixel, line, &lat, &lon);
                SPoint q{pixel - window.x, line - window.y};
                ASSERT_EQ(view.FileToMap(q, 0, false), 1);
                between.push_back(Metres(lat, lon, q.y, q.x));
            }
        ASSERT_GE(off.size(), 4u);
        ASSERT_GE(between.size(), 2u);
        std::sort(off.begin(), off.end());
        std::sort(between.begin(), between.end());
        std::printf(
            "%s: %zu grid points, worst %.2f m, median %.2f m; %zu cell middles, worst %.2f m\n",
            e.annotationPath.c_str(), off.size(), off.back(), off[off.size() / 2], between.size(),
            between.back());
        EXPECT_LT(off[off.size() / 2], geoacc::kGrdGoalM);
        EXPECT_LE(off.back(), own.Assessed() ? geoacc::kGrdGoalM
                                             : own.selfDisagreement + geoacc::kModelBudgetM);
        EXPECT_LE(between.back(), off.back() + geoacc::kGrdGoalM);
    });
    if (!checked)
        GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}

// Viewer frames over the product's cuts: the format plug-ins loaded, message boxes answered
// and kept, each frame closed when the next opens and at the end.
class SarFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
    }
    void TearDown() override {
        Close();
        plat::ui::SetMessageBoxHook({});
    }
    // A frame on rdp once its layer is ready; null when it does not open its one view.
    CFrameViewer* Open(const std::string& rdp, int viewerId) {
        Close();
        ViewResultParam p;
        p.viewerId = viewerId;
        p.stretchMode = 2;
        p.path = rdp.c_str();
        frame = ViewerCreate(&p, 1);
        if (!frame || !WaitFor([&] {
                return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                       !(frame->GetState() & kStProgress);
            }))
            return nullptr;
        return boxes.empty() && frame->GetNumView() == 1 ? frame : nullptr;
    }
    void Close() {
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        frame = nullptr;
        plat::ui::ProcessEvents(10);
    }
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
};

// The status bar of a viewer frame over a cut of the product, with the mouse on the product's
// pixel (8200, 5344): its latitude and longitude are where the annotation's grid interpolates
// that pixel, to 5 m where the annotation agrees with itself, else to its own disagreement
// and 1 m (the four frame corners put it some 1.5 km off, the model at the product's mean
// terrain height some 1 km).
TEST_F(SarFrame, Sentinel1GrdStatusBarAtAPixel) {
    const GeoTiffSubset window{7800, 5100, 800, 500};
    const double pixel = 8200, line = 5344;
    const int checked = ForEachGroundRange(
        window, [&](const sentinel::ManifestFileEntry& e, const AnnotationGrid& grid,
                    const geoacc::Result& own, const std::string& rdp) {
            ASSERT_NE(Open(rdp, 11), nullptr) << (boxes.empty() ? "" : boxes.front());
            CViewRect* view = frame->GetViewRect();
            CGeoTransform& bar = view->GetGeoTransform();
            bar.SetDatumAndPrDest(kPrjGeographic, kPivotDatum);
            bar.InitGeoParam();
            view->RealScale();
            view->SetHScroolPos(0);
            view->SetVScroolPos(0);
            view->OnMouseMove(0, CPoint(int(pixel) - window.x, int(line) - window.y));
            char scale[64], pos[64], value[64], geo[256];
            view->GetStatusString(scale, 64, pos, 64, value, 64, geo, 256);
            EXPECT_STREQ(pos, (std::to_string(int(pixel) - window.x) + ", " +
                               std::to_string(int(line) - window.y))
                                  .c_str());
            const std::vector<double> dms = DmsValues(geo);
            double lat, lon;
            grid.At(pixel, line, &lat, &lon);
            ASSERT_EQ(dms.size(), 2u) << geo;
            const double d = Metres(lat, lon, dms[0], dms[1]);
            std::printf(
                "%s: status bar %s, %.2f m from the grid's %.6f %.6f (annotation self %.2f m)\n",
                e.annotationPath.c_str(), geo, d, lat, lon, own.selfDisagreement);
            EXPECT_LT(d, own.Assessed() ? geoacc::kGrdGoalM
                                        : own.selfDisagreement + geoacc::kModelBudgetM)
                << geo;
            frame->SendMessage(kMsgStatusRefresh, 1, 0);
            plat::ui::ProcessEvents(50);
            std::string name = "sentinel1_status_" + own.product.substr(0, 3);
            dialog_layout::Shot(*frame, name);
        });
    if (!checked)
        GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}

// The frame's tie-point tool (command 2276) loads the grid the import keeps (Load from tag): a
// red "GTP" point at each grid point that reaches over the window, at its pixel in the window,
// with the grid's latitude, longitude and height.
TEST_F(SarFrame, Sentinel1GrdGridInTheTiePointTool) {
    const GeoTiffSubset window{6000, 3800, 3200, 2400};
    std::set<std::string> products;
    const int checked = ForEachGroundRange(
        window, [&](const sentinel::ManifestFileEntry& e, const AnnotationGrid& grid,
                    const geoacc::Result& own, const std::string& rdp) {
            if (!products.insert(own.product.substr(0, 3)).second)
                return;  // its polarisations share the grid
            ASSERT_NE(Open(rdp, 12), nullptr) << (boxes.empty() ? "" : boxes.front());
            frame->OnCommand(2276, 0);
            Settle();
            CGCPToolDlg* tool = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    if (auto* d = dynamic_cast<CGCPToolDlg*>(CWnd::FromHandle(
                            reinterpret_cast<HWND>(w->property("darurHwnd").value<quintptr>()))))
                        tool = d;
            ASSERT_NE(tool, nullptr);
            tool->SendMessage(WM_COMMAND, 2051, 0);  // Load from tag
            Settle();
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            // The grid columns and lines that reach over the window: from the last at or before its
            // first pixel to the first at or after its last (S1B: columns 5160 .. 10320, lines
            // 2003 .. 6009).
            const auto reach = [](const std::vector<double>& v, double first, double last) {
                size_t lo = 0, hi = v.size() - 1;
                while (lo + 1 < v.size() && v[lo + 1] <= first) ++lo;
                while (hi > 0 && v[hi - 1] >= last) --hi;
                return int(hi - lo + 1);
            };
            ASSERT_EQ(tool->GetNumGCP(),
                      reach(grid.pixels, window.x, window.x + window.width - 1) *
                          reach(grid.lines, window.y, window.y + window.height - 1));
            for (int i = 0; i < tool->GetNumGCP(); ++i) {
                GCPData d;
                ASSERT_EQ(tool->GetGCPdata(d, i), 1);
                EXPECT_EQ(d.name, "GTP");
                EXPECT_EQ(d.color, 255u);
                const auto at =
                    grid.points.find({double(d.fileY + window.y), double(d.fileX + window.x)});
                ASSERT_NE(at, grid.points.end()) << d.fileX << " " << d.fileY;
                EXPECT_EQ(d.coord1, at->second.lon);
                EXPECT_EQ(d.coord2, at->second.lat);
                EXPECT_EQ(d.height, at->second.height);
            }
            frame->FitImageToWindow();
            Settle();
            dialog_layout::Shot(*frame, "sentinel1_tie_points_frame_" + own.product.substr(0, 3));
            dialog_layout::Shot(*tool, "sentinel1_tie_points_" + own.product.substr(0, 3));
            tool->SendMessage(WM_COMMAND, IDCANCEL, 0);
            Settle();
        });
    if (!checked)
        GTEST_SKIP() << "no ground-range Sentinel-1 annotation under " << SamplePath("sentinel1");
}

}  // namespace
