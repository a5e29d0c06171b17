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
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "GeoTransform.h"
#include "LoadFormats.h"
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
#include <ogr_srs_api.h>

namespace {

// GDAL's reading of a GeoTIFF at a pixel position (x, y counted in pixels from the top-left
// corner of the raster, so that x + 0.5 is the centre of column x): the map point in the
// file's own system and its latitude and longitude on WGS 84.
struct GdalPoint {
    double east = 0, north = 0, lat = 0, lon = 0;
};

bool GdalAt(const std::string& tif, double x, double y, GdalPoint& out) {
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    if (!ds) return false;
    double gt[6];
    bool ok = GDALGetGeoTransform(ds, gt) == CE_None;
    OGRSpatialReferenceH own = ok ? OSRClone(GDALGetSpatialRef(ds)) : nullptr;
    GDALClose(ds);
    if (!own) return false;
    out.east = gt[0] + x * gt[1] + y * gt[2];
    out.north = gt[3] + x * gt[4] + y * gt[5];
    OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr);
    OSRSetWellKnownGeogCS(wgs, "WGS84");
    OSRSetAxisMappingStrategy(own, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH t = OCTNewCoordinateTransformation(own, wgs);
    double lx = out.east, ly = out.north;
    ok = t && OCTTransform(t, 1, &lx, &ly, nullptr);
    out.lon = lx;
    out.lat = ly;
    if (t) OCTDestroyCoordinateTransformation(t);
    OSRDestroySpatialReference(wgs);
    OSRDestroySpatialReference(own);
    return ok;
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
};

const RasterCase kRasters[] = {
    {"UtmWgs84", "RGB.byte.tif", nullptr, "_R", 60, 300, true, 1e-6},  // west of 78 W: zone 17 by its longitude
    {"UtmNad27", "byte.tif", nullptr, "", 10, 12, true, 5e-5},
    // The north polar stereographic grid of sea-ice products (EPSG:3413).
    {"PolarNorth", "byte.tif", "-a_srs EPSG:3413 -a_ullr -1200000 -500000 400000 -2100000", "", 7, 13, false,
     1e-6},
    // South polar stereographic where its northings are positive.
    {"PolarSouth", "byte.tif", "-a_srs EPSG:3031 -a_ullr 170000 425660 590000 5660", "", 15, 4, false, 1e-6},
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

INSTANTIATE_TEST_SUITE_P(Systems, ProjectedFrame, ::testing::ValuesIn(kRasters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
