// The viewer frame on rasters in projected systems (UTM on two datums, polar stereographic of
// both poles), imported by the TIFF converter as a user imports a GeoTIFF: the status bar's
// coordinates, the pointer window's map coordinates, the information window's corners, the
// coordinate grid and a projected shapefile, each against GDAL's own reading of the GeoTIFF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cmath>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "FrameMessages.h"
#include "FrameVectorOpen.h"
#include "FrameViewer.h"
#include "GeoTransform.h"
#include "GridLines.h"
#include "LoadFormats.h"
#include "MapFormatSupport.h"
#include "MapManager.h"
#include "VectorImage.h"
#include "MapGeo.h"
#include "Needs.h"
#include "PointerEXDlg.h"
#include "PrjCoordCtrl.h"
#include "Samples.h"
#include "TIFFImpExp.h"
#include "TagInfoDlg.h"
#include "TempDir.h"
#include "UiWait.h"
#include "ViewerEntry.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace {

// GDAL's reading of a GeoTIFF at a pixel position (x, y counted in pixels from the top-left
// corner of the raster, so that x + 0.5 is the centre of column x): the map point in the
// file's own system and its latitude and longitude on WGS 84.
struct GdalPoint {
    double east = 0, north = 0, lat = 0, lon = 0;
};

// A GeoTIFF opened by GDAL for reading many points.
class GdalRaster {
public:
    explicit GdalRaster(const std::string& tif) {
        GDALAllRegister();
        GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
        if (!ds) return;
        OGRSpatialReferenceH own = GDALGetGeoTransform(ds, m_gt) == CE_None ? OSRClone(GDALGetSpatialRef(ds)) : nullptr;
        GDALClose(ds);
        if (!own) return;
        OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr);
        OSRSetWellKnownGeogCS(wgs, "WGS84");
        OSRSetAxisMappingStrategy(own, OAMS_TRADITIONAL_GIS_ORDER);
        OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
        m_t = OCTNewCoordinateTransformation(own, wgs);
        OSRDestroySpatialReference(wgs);
        OSRDestroySpatialReference(own);
    }
    ~GdalRaster() {
        if (m_t) OCTDestroyCoordinateTransformation(m_t);
    }
    GdalRaster(const GdalRaster&) = delete;
    GdalRaster& operator=(const GdalRaster&) = delete;
    bool At(double x, double y, GdalPoint& out) const {
        if (!m_t) return false;
        out.east = m_gt[0] + x * m_gt[1] + y * m_gt[2];
        out.north = m_gt[3] + x * m_gt[4] + y * m_gt[5];
        double lx = out.east, ly = out.north;
        if (!OCTTransform(m_t, 1, &lx, &ly, nullptr)) return false;
        out.lon = lx;
        out.lat = ly;
        return true;
    }

private:
    double m_gt[6] = {};
    OGRCoordinateTransformationH m_t = nullptr;
};

// A point shapefile in the system of an EPSG code (the driver writes its ".prj"), its points at
// the WGS 84 positions given.
bool WritePointShapefile(const std::string& path, int epsg, const std::vector<GdalPoint>& points) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    if (!driver) return false;
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) return false;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr), wgs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    OSRSetWellKnownGeogCS(wgs, "WGS84");
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH t = OCTNewCoordinateTransformation(wgs, srs);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "points", srs, wkbPoint, nullptr);
    bool ok = t && layer;
    for (const GdalPoint& p : points) {
        double x = p.lon, y = p.lat;
        if (!ok || !OCTTransform(t, 1, &x, &y, nullptr)) {
            ok = false;
            break;
        }
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(g, 0, x, y);
        OGR_F_SetGeometryDirectly(f, g);
        ok = OGR_L_CreateFeature(layer, f) == OGRERR_NONE;
        OGR_F_Destroy(f);
    }
    if (t) OCTDestroyCoordinateTransformation(t);
    OSRDestroySpatialReference(srs);
    OSRDestroySpatialReference(wgs);
    GDALClose(ds);
    return ok;
}

bool GdalAt(const std::string& tif, double x, double y, GdalPoint& out) {
    return GdalRaster(tif).At(x, y, out);
}

bool GdalSize(const std::string& tif, int& width, int& height) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    if (!ds) return false;
    width = GDALGetRasterXSize(ds);
    height = GDALGetRasterYSize(ds);
    GDALClose(ds);
    return true;
}

// Runs steps on the next modal dialog that comes up, then closes it.
struct ModalSteps {
    bool seen = false;
    QTimer timer;
    explicit ModalSteps(std::function<void(QDialog*)> steps) {
        QObject::connect(&timer, &QTimer::timeout, [this, steps] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || seen) return;
            seen = true;
            steps(d);
            d->reject();
        });
        timer.start(30);
    }
};

CWnd* WindowOf(QWidget* w) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(w->property("darurHwnd").value<quintptr>()));
}

// Degrees of every "ddd° mm' ss.ss'' H" in a text, signed by the hemisphere letter, in order.
std::vector<double> DmsValues(const std::string& text) {
    std::vector<double> out;
    static const std::regex dms("(\\d+)° (\\d+)' (\\d+\\.\\d+)'' ([NSEW])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), dms); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        double v = std::stod(m[1]) + std::stod(m[2]) / 60 + std::stod(m[3]) / 3600;
        if (m[4] == "S" || m[4] == "W") v = -v;
        out.push_back(v);
    }
    return out;
}

// A raster of the test: a GeoTIFF (a sample, or a sample given another system by
// gdal_translate) and its import.
struct RasterCase {
    const char* name;
    const char* sample;     // under geotiff/
    const char* assign;     // gdal_translate options giving it a system, or null: as it is
    const char* suffix;     // of the imported file the test opens ("" or "_R" for a colour file)
    double x, y;            // a pixel to look at
    bool utmStatus;         // the status bar follows the image to UTM
    double degrees;         // tolerance in degrees against GDAL (the datum shift is a model)
    int gridCode;           // grid spacing asked for
    int shapeEpsg;          // system of a shapefile drawn over it (UTM)
};

const RasterCase kRasters[] = {
    {"UtmWgs84", "RGB.byte.tif", nullptr, "_R", 60, 300, true, 1e-6, 2, 32618},  // west of 78 W: zone 17 by its longitude
    {"UtmNad27", "byte.tif", nullptr, "", 10, 12, true, 5e-5, 7, 26711},
    // The north polar stereographic grid of sea-ice products (EPSG:3413).
    {"PolarNorth", "byte.tif", "-outsize 400 400 -a_srs EPSG:3413 -a_ullr -1200000 -500000 400000 -2100000", "",
     140, 260, false, 1e-6, 0, 32623},
    // South polar stereographic where its northings are positive.
    {"PolarSouth", "byte.tif", "-outsize 400 400 -a_srs EPSG:3031 -a_ullr 170000 425660 590000 5660", "", 300,
     80, false, 1e-6, 2, 32742},
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

bool HaveGdalTranslate() { return std::system("gdal_translate --version > /dev/null 2>&1") == 0; }

class ProjectedFrame : public ::testing::TestWithParam<RasterCase> {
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
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
    }
    // The GeoTIFF of the case and its import; empty when the sample is missing.
    bool Make(const RasterCase& c) {
        const std::string sample = SamplePath(std::string("geotiff/") + c.sample);
        if (!std::filesystem::exists(sample)) return false;
        tif = sample;
        if (c.assign) {
            tif = dir.File("assigned.tif");
            const std::string cmd = std::string("gdal_translate -q ") + c.assign + " '" + sample + "' '" + tif + "'";
            if (std::system(cmd.c_str()) != 0) return false;
        }
        const std::string out = dir.File("image.rdp");
        std::string message;
        if (TIFFImpExp_new::iTIFF2RDP(tif.c_str(), out.c_str(), nullptr, nullptr, false, 0, &message) < 1)
            return false;
        rdp = TiffOutputName(out, c.suffix);
        return message.empty() && std::filesystem::exists(rdp);
    }
    bool Open() {
        ViewResultParam p;
        p.parent = nullptr;
        p.viewerId = 11;
        p.stretchMode = 2;
        p.path = rdp.c_str();
        frame = ViewerCreate(&p, 1);
        if (!frame) return false;
        return WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress);
        });
    }
    // The four status texts with the mouse over pixel (x, y) at 1:1.
    std::string GeoTextAt(int x, int y) {
        CViewRect* view = frame->GetViewRect();
        view->RealScale();
        view->SetHScroolPos(0);
        view->SetVScroolPos(0);
        view->OnMouseMove(0, CPoint(x, y));
        char scale[64], pos[64], value[64], geo[256];
        view->GetStatusString(scale, 64, pos, 64, value, 64, geo, 256);
        return geo;
    }

    // A picture of the frame with its status bar as the last mouse move left it.
    void Shot(const std::string& name) {
        frame->SendMessage(kMsgStatusRefresh, 1, 0);
        plat::ui::ProcessEvents(50);
        dialog_layout::Shot(*frame, name);
    }

    TempDir dir;
    std::string tif, rdp;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
};

#define MAKE_AND_OPEN(c)                                                                   \
    do {                                                                                   \
        if ((c).assign) DARUR_NEEDS_INSTALLED(HaveGdalTranslate(), "no gdal_translate");   \
        if (!std::filesystem::exists(SamplePath(std::string("geotiff/") + (c).sample)))     \
            GTEST_SKIP() << "sample missing: " << (c).sample;                              \
        ASSERT_TRUE(Make(c)) << (boxes.empty() ? "" : boxes[0]);                           \
        ASSERT_TRUE(Open());                                                               \
        ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);              \
    } while (0)

// The status bar gives the pixel's map point: a UTM image's own easting and northing in its
// zone, any image's latitude and longitude once the bar is set to geographic coordinates.
TEST_P(ProjectedFrame, StatusTextIsThePixelsMapPoint) {
    const RasterCase& c = GetParam();
    MAKE_AND_OPEN(c);
    GdalPoint g;
    ASSERT_TRUE(GdalAt(tif, c.x + 0.5, c.y + 0.5, g));
    CViewRect* view = frame->GetViewRect();
    CGeoTransform& bar = view->GetGeoTransform();
    if (c.utmStatus) {
        ASSERT_EQ(bar.GetReferenceDataDest()->GetProjection(), kPrjUTM);
        const std::string text = GeoTextAt(int(c.x), int(c.y));
        double north = 0, east = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf, %lf", &north, &east), 2) << text;
        // Within a few centimetres: the frame corners go through a bilinear model and back.
        EXPECT_NEAR(north, g.north, 0.05) << text;
        EXPECT_NEAR(east, g.east, 0.05) << text;
        Shot(std::string("projected_status_utm_") + c.name);
    }
    bar.SetDatumAndPrDest(kPrjGeographic, kPivotDatum);
    bar.InitGeoParam();
    const std::string text = GeoTextAt(int(c.x), int(c.y));
    const std::vector<double> dms = DmsValues(text);
    ASSERT_EQ(dms.size(), 2u) << text;
    // A hundredth of a second of arc is the text's resolution.
    const double tol = c.degrees + 0.01 / 3600;
    EXPECT_NEAR(dms[0], g.lat, tol) << text;
    EXPECT_NEAR(dms[1], g.lon, tol) << text;
    Shot(std::string("projected_status_geographic_") + c.name);
}

// The pointer window shows the pointer's latitude and longitude (its display system is the
// default geographic one).
TEST_P(ProjectedFrame, PointerWindowShowsDegrees) {
    const RasterCase& c = GetParam();
    MAKE_AND_OPEN(c);
    CViewRect* view = frame->GetViewRect();
    view->ShowPointer(1);
    Settle();
    CPointerEXDlg* dlg = view->GetPointerDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->IsDlgButtonChecked(pointerdlg::IDC_MAP_MODE), BST_CHECKED);
    dlg->SetDlgItemText(pointerdlg::IDC_X, std::to_string(int(c.x)).c_str());
    dlg->SetDlgItemText(pointerdlg::IDC_Y, std::to_string(int(c.y)).c_str());
    dlg->GotoDlgCtrl(dlg->GetDlgItem(pointerdlg::IDC_X));
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    Settle();
    auto* coord = dynamic_cast<CPrjCoordCtrl*>(dlg->GetDlgItem(pointerdlg::IDC_COORD));
    ASSERT_NE(coord, nullptr);
    ASSERT_EQ(coord->GetProjection(), kPrjGeographic);
    CGeoCoord shown;
    shown.SetProjection(kPrjGeographic);
    ASSERT_TRUE(coord->GetCoord(&shown));
    GdalPoint g;
    ASSERT_TRUE(GdalAt(tif, c.x + 0.5, c.y + 0.5, g));
    // The fields show hundredths of a second of arc.
    EXPECT_NEAR(shown.GetCoord()->first, g.lat, c.degrees + 0.01 / 3600);
    EXPECT_NEAR(shown.GetCoord()->second, g.lon, c.degrees + 0.01 / 3600);
    dialog_layout::Shot(*dlg, std::string("projected_pointer_") + c.name);
    view->ShowPointer(0);
    Settle();
}

// Image > Information shows the corners of the frame (tag 302) in degrees, with the file's own
// northing and easting beside them.
TEST_P(ProjectedFrame, InformationWindowShowsTheCornersInDegrees) {
    const RasterCase& c = GetParam();
    MAKE_AND_OPEN(c);
    int w = 0, h = 0;
    ASSERT_TRUE(GdalSize(tif, w, h));
    std::vector<std::string> lines;
    ModalSteps watch([&](QDialog* d) {
        auto* dlg = dynamic_cast<CTagInfoDlg*>(WindowOf(d));
        ASSERT_NE(dlg, nullptr);
        for (size_t i = 0; i < dlg->FileTags().size(); ++i)
            if (dlg->FileTags()[i] == 302) {
                dlg->TagsTree().SelectItem(dlg->FileTagItems()[i]);
                dlg->ProcessTag(302);
            }
        CTreeCtrl& t = dlg->FieldsTree();
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM i) {
            for (; i; i = t.GetNextSiblingItem(i)) {
                lines.push_back(t.GetItemText(i).GetString());
                if (t.GetChildItem(i)) t.Expand(i, TVE_EXPAND);
                walk(t.GetChildItem(i));
            }
        };
        walk(t.GetRootItem());
        dialog_layout::Shot(*dlg, std::string("projected_information_") + c.name);
    });
    frame->OnCommand(2192, 0);
    ASSERT_TRUE(watch.seen);
    // Tag length, copy flag, then each corner's name and its latitude and longitude lines.
    ASSERT_EQ(lines.size(), 14u);
    const double at[4][2] = {{0.5, 0.5}, {w - 0.5, 0.5}, {0.5, h - 0.5}, {w - 0.5, h - 0.5}};
    for (int k = 0; k < 4; ++k) {
        GdalPoint g;
        ASSERT_TRUE(GdalAt(tif, at[k][0], at[k][1], g));
        const std::string& lat = lines[3 + 3 * k], & lon = lines[4 + 3 * k];
        const std::vector<double> a = DmsValues(lat), b = DmsValues(lon);
        ASSERT_EQ(a.size(), 1u) << lat;
        ASSERT_EQ(b.size(), 1u) << lon;
        EXPECT_NEAR(a[0], g.lat, c.degrees + 0.01 / 3600) << lat;
        EXPECT_NEAR(b[0], g.lon, c.degrees + 0.01 / 3600) << lon;
        // "(northing 2826764.98 m)", in the user's language.
        const auto own = [](const std::string& line) {
            static const std::regex value("\\(\\D* (-?\\d+\\.\\d\\d) \\S+\\)$");
            std::smatch m;
            return std::regex_search(line, m, value) ? std::stod(m[1]) : NAN;
        };
        const double north = own(lat), east = own(lon);
        EXPECT_NEAR(north, g.north, 0.01) << lat;
        EXPECT_NEAR(east, g.east, 0.01) << lon;
    }
}

// The coordinate grid over the image: every line lies on its meridian or parallel as GDAL reads
// the image, and every meridian and parallel of the spacing drawn that crosses the image is
// there (the edges of a projected image bend: its corners alone miss the extent).
TEST_P(ProjectedFrame, GridLinesLieOnTheirMeridiansAndParallels) {
    const RasterCase& c = GetParam();
    MAKE_AND_OPEN(c);
    int w = 0, h = 0;
    ASSERT_TRUE(GdalSize(tif, w, h));
    CViewRect* window = frame->GetViewRect();
    CMapGeo grid(window->GetMapManager(), window->GetActiveView());
    grid.Settings() = GridSettings{};
    grid.SetPointListPath(dir.File("Points.txt"));
    grid.Settings().GridActive = 1;
    grid.Settings().StepGridCode = c.gridCode;
    grid.Settings().ColorGrid = 0x00FFFF;  // yellow, to be seen on the pictures
    ASSERT_EQ(grid.LoadDefaultMap(nullptr), 2);
    const GridImage* image = grid.Image();
    ASSERT_NE(image, nullptr);
    const double d = image->step;
    ASSERT_GE(d, GridStepDegrees(c.gridCode) * (1 - 1e-12));
    // The image's extent by GDAL: the border through its outer pixels' centres (the map points
    // of the image are pixel centres), four samples a pixel.
    const GdalRaster gdal(tif);
    double lonMin = 1e9, lonMax = -1e9, latMin = 1e9, latMax = -1e9;
    const double x0 = 0.5, y0 = 0.5, x1 = w - 0.5, y1 = h - 0.5;
    for (int i = 0; i <= 4 * std::max(w, h); ++i) {
        const double t = double(i) / (4 * std::max(w, h));
        for (auto [x, y] : {std::pair{x0 + t * (x1 - x0), y0}, std::pair{x0 + t * (x1 - x0), y1},
                            std::pair{x0, y0 + t * (y1 - y0)}, std::pair{x1, y0 + t * (y1 - y0)}}) {
            GdalPoint g;
            ASSERT_TRUE(gdal.At(x, y, g));
            lonMin = std::min(lonMin, g.lon), lonMax = std::max(lonMax, g.lon);
            latMin = std::min(latMin, g.lat), latMax = std::max(latMax, g.lat);
        }
    }
    // Vertices are floats: a thousandth of a pixel is their precision some thousand pixels out.
    GdalPoint a, b;
    ASSERT_TRUE(gdal.At(w / 2.0, h / 2.0, a));
    ASSERT_TRUE(gdal.At(w / 2.0 + 1, h / 2.0 + 1, b));
    const double tol = c.degrees + 1e-6 + 1e-3 * std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat));
    std::set<long> meridians, parallels;
    for (const std::vector<float>& xy : image->lines) {
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        for (size_t k = 0; k + 1 < xy.size(); k += 2) {
            GdalPoint g;
            ASSERT_TRUE(gdal.At(xy[k] + 0.5, xy[k + 1] + 0.5, g));
            lo[0] = std::min(lo[0], g.lon), hi[0] = std::max(hi[0], g.lon);
            lo[1] = std::min(lo[1], g.lat), hi[1] = std::max(hi[1], g.lat);
        }
        const bool meridian = hi[0] - lo[0] < tol;
        const double v = meridian ? lo[0] : lo[1];
        ASSERT_TRUE(meridian || hi[1] - lo[1] < tol)
            << "a line on neither a meridian nor a parallel: longitudes " << lo[0] << " .. " << hi[0]
            << ", latitudes " << lo[1] << " .. " << hi[1];
        EXPECT_NEAR(std::remainder(v, d), 0, tol) << (meridian ? "meridian " : "parallel ") << v;
        (meridian ? meridians : parallels).insert(std::lround(v / d));
    }
    for (long k = long(std::ceil(lonMin / d + 1e-6)); k * d < lonMax - 1e-6; ++k)
        EXPECT_TRUE(meridians.count(k)) << "meridian " << k * d << " missing";
    for (long k = long(std::ceil(latMin / d + 1e-6)); k * d < latMax - 1e-6; ++k)
        EXPECT_TRUE(parallels.count(k)) << "parallel " << k * d << " missing";
    CRect client;
    window->GetClientRect(&client);
    EXPECT_LE(long(meridians.size()), client.Width());
    EXPECT_LE(long(parallels.size()), client.Height());
    ASSERT_EQ(grid.ShowMap(1), 1);
    frame->RedrawView();
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, std::string("projected_grid_") + c.name);
}

// A UTM shapefile with its ".prj" opened over the image (Ctrl+K) is drawn: its points land on
// the pixels whose centres GDAL puts them at.
TEST_P(ProjectedFrame, UtmShapefileIsDrawnOnItsPixels) {
    const RasterCase& c = GetParam();
    if (GetMapFormatSupport()) GetMapFormatSupport()->Init();
    MAKE_AND_OPEN(c);
    int w = 0, h = 0;
    ASSERT_TRUE(GdalSize(tif, w, h));
    const std::vector<std::pair<int, int>> pixels = {{int(c.x), int(c.y)}, {w / 4, h / 4}, {3 * w / 4, 3 * h / 5}};
    const GdalRaster gdal(tif);
    std::vector<GdalPoint> points;
    for (auto [x, y] : pixels) {
        points.emplace_back();
        ASSERT_TRUE(gdal.At(x + 0.5, y + 0.5, points.back()));
    }
    const std::string shp = dir.File("points.shp");
    ASSERT_TRUE(WritePointShapefile(shp, c.shapeEpsg, points));
    ASSERT_TRUE(std::filesystem::exists(dir.File("points.prj")));
    if (!GetMapFormatSupport() || GetMapFormatSupport()->MFSGetNumMapFormat() < 2)
        GTEST_SKIP() << "no map-layer module is loaded";
    ASSERT_EQ(OpenVectorInFrame(*frame, shp.c_str()), 1) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    CViewRect* window = frame->GetViewRect();
    CVectorImage* image = nullptr;
    CString name;
    ASSERT_EQ(window->GetMapManager()->GetVectorMap(window->GetActiveView(), image, name, 0), 1);
    ASSERT_NE(image, nullptr);
    std::vector<std::pair<float, float>> drawn;
    for (Point* p = image->SetFirstPoint(0); p; p = image->GetNextPoint()) drawn.emplace_back(p->x, p->y);
    ASSERT_EQ(drawn.size(), pixels.size());
    // Within a fiftieth of a pixel, and the difference of the two datum shift models (GDAL's
    // and the view's) where the image's datum is not WGS 84.
    GdalPoint a, b;
    ASSERT_TRUE(gdal.At(w / 2.0, h / 2.0, a));
    ASSERT_TRUE(gdal.At(w / 2.0 + 1, h / 2.0, b));
    const double tol = 0.02 + c.degrees / std::hypot(b.lon - a.lon, b.lat - a.lat);
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_NEAR(drawn[i].first, pixels[i].first, tol) << i;
        EXPECT_NEAR(drawn[i].second, pixels[i].second, tol) << i;
    }
    // Large red squares on the picture.
    image->SetStyle(0, 2);
    image->SetSize(0, 9);
    image->SetColor(0, 0x0000FF);
    image->RedrawRequired();
    window->ClearRasterDataReady();
    frame->RedrawView();
    plat::ui::ProcessEvents(50);
    dialog_layout::Shot(*frame, std::string("projected_shapefile_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Systems, ProjectedFrame, ::testing::ValuesIn(kRasters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
