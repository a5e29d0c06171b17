// File > Open raster layer (Ctrl+O, the first toolbar button) through the real file dialog:
// it lists the formats that open images, as Advanced > Add does, recognises the chosen file
// and opens it as the frame's layer; a file no format knows is refused with a message.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ByteRdp.h"
#include "FormatSupport.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "InFileCtrl.h"
#include "InfoFileDialogEx.h"
#include "LoadFormats.h"
#include "TempDir.h"
#include "UiWait.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

// The file dialog as the user saw it, in the file's folder with the file selected and its
// list of formats opened below the list box (DARUR_SHOTS only).
void ShootFileDialog(const std::string& name, const std::string& file) {
    const char* folder = std::getenv("DARUR_SHOTS");
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!folder || !*folder || !dlg) return;
    dlg->setDirectory(QFileInfo(QString::fromStdString(file)).absolutePath());
    dlg->selectFile(QString::fromStdString(file));
    plat::ui::ProcessEvents(200);  // the folder's list is read in the background
    QDir().mkpath(QString::fromUtf8(folder));
    const QString path = QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png";
    auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QPixmap picture = dlg->grab();
    if (combo) {
        combo->showPopup();
        plat::ui::ProcessEvents(50);
        QWidget* list = combo->view() ? combo->view()->window() : nullptr;
        if (list && list->isVisible()) {
            const QPixmap popup = list->grab();
            const QPoint at = combo->mapTo(dlg, QPoint(0, combo->height()));
            QPixmap both(picture.width(), std::max(picture.height(), at.y() + popup.height()));
            both.fill(Qt::white);
            QPainter p(&both);
            p.drawPixmap(0, 0, picture);
            p.drawPixmap(at, popup);
            p.end();
            picture = both;
        }
        combo->hidePopup();
    }
    picture.save(path);
}

class OpenRaster : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        ASSERT_TRUE(LoadFormats());
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return IDOK;
        });
        frame = new CFrameViewer(true);
        ASSERT_EQ(frame->Create(nullptr, 1, 0, 2.0, 2, "", nullptr), 1);
    }
    void TearDown() override {
        CFileDialog::SetTestHook({});
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        plat::ui::ProcessEvents(10);
        plat::ui::SetMessageBoxHook({});
        setenv("DARUR_LANG", "1033", 1);
    }
    // Ctrl+O with the dialog answered by choosing path in the entry whose name begins with
    // `entry` ("All formats" when not given), the cursor on the file first as a user's click
    // puts it; waits for the layer. The dialog's filter entries are kept.
    void OpenThroughTheDialog(const std::string& path, const std::string& shot = "",
                              const std::string& entry = "") {
        CFileDialog::SetTestHook([&, path, shot, entry](CFileDialog::Request& r) -> INT_PTR {
            filters = r.filters;
            int chosen = static_cast<int>(r.filters.size()) - 1;
            for (size_t i = 0; i < r.filters.size() && !entry.empty(); ++i)
                if (r.filters[i].first.rfind(entry, 0) == 0) chosen = static_cast<int>(i);
            if (r.select) r.select(path, chosen);
            if (!shot.empty()) ShootFileDialog(shot, path);
            r.chosen = {path};
            r.chosenFilter = chosen;
            return IDOK;
        });
        frame->UpdateMenuItems();
        ASSERT_TRUE(frame->IsCommandEnabled(1912));
        frame->HandleKey('O', true, false);
        CFileDialog::SetTestHook({});
        WaitFor([&] {
            return frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
                   !(frame->GetState() & kStProgress);
        });
        Settle();
    }
    bool Lists(const char* pattern) const {
        for (const auto& f : filters)
            if (f.second.find(pattern) != std::string::npos) return true;
        return false;
    }

    TempDir dir;
    CFrameViewer* frame = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::pair<std::string, std::string>> filters;
};

TEST_P(OpenRaster, ListsTheFormatsOfAdvancedAddAndOpensAnInternalRaster) {
    const std::string rdp = dir.File("steps.rdp");
    ASSERT_TRUE(WriteByteRdp(rdp, 40, 30, [](int x, int) { return static_cast<BYTE>(x * 6); }));
    OpenThroughTheDialog(rdp, std::string("open_raster_layer_") + GetParam());
    // The entries of the dialog that the viewer manager's Add opens (level 1), then "all".
    CInfoFileDialogEx add(1, nullptr, nullptr, 0, nullptr, nullptr, FDM_LEVEL1, "\\Viewer", -1);
    add.InitFilter();
    const auto expected = plat::ui::ParseFileFilter(add.FilterText().GetString());
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ(filters, expected);
    EXPECT_TRUE(Lists("*.rdp"));
    EXPECT_TRUE(Lists("*.tif"));
    ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(frame->ImageWidth(), 40);
    EXPECT_EQ(frame->ImageHeight(), 30);
    EXPECT_STREQ(frame->GetFileName(1), rdp.c_str());
    EXPECT_EQ(frame->Recent().Entry(0), rdp);
}

#ifdef DARUR_HAVE_GDAL
// A 33 x 21 byte GeoTIFF in UTM zone 33 N written by GDAL: pixel (x, y) = 3x + 5y.
std::string WriteGeoTiff(const std::string& path) {
    GDALAllRegister();
    GDALDriverH drv = GDALGetDriverByName("GTiff");
    if (!drv) return {};
    GDALDatasetH ds = GDALCreate(drv, path.c_str(), 33, 21, 1, GDT_Byte, nullptr);
    if (!ds) return {};
    double gt[6] = {500000, 30, 0, 5600000, 0, -30};
    GDALSetGeoTransform(ds, gt);
    GDALSetProjection(ds,
                      "PROJCS[\"WGS 84 / UTM zone 33N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\","
                      "SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],"
                      "UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
                      "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",15],"
                      "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
                      "PARAMETER[\"false_northing\",0],UNIT[\"metre\",1],AUTHORITY[\"EPSG\",\"32633\"]]");
    std::vector<GByte> px(33 * 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 33; ++x) px[static_cast<size_t>(y * 33 + x)] = static_cast<GByte>(3 * x + 5 * y);
    const CPLErr e = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, 33, 21, px.data(), 33,
                                  21, GDT_Byte, 0, 0);
    GDALClose(ds);
    return e == CE_None ? path : std::string();
}
#endif

TEST_P(OpenRaster, OpensAGeoTiffThroughItsFormat) {
#ifndef DARUR_HAVE_GDAL
    GTEST_SKIP() << "GDAL is not available to this build";
#else
    const std::string tif = WriteGeoTiff(dir.File("utm.tif"));
    ASSERT_FALSE(tif.empty());
    // The GeoTIFF format reads only the files its entry is chosen for.
    OpenThroughTheDialog(tif, std::string("open_raster_geotiff_") + GetParam(), "Geo TIFF");
    ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    // GDAL's reading of the same file.
    GDALDatasetH ds = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(frame->ImageWidth(), GDALGetRasterXSize(ds));
    EXPECT_EQ(frame->ImageHeight(), GDALGetRasterYSize(ds));
    GByte v = 0;
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 7, 4, 1, 1, &v, 1, 1, GDT_Byte, 0, 0),
              CE_None);
    GDALClose(ds);
    char text[64] = {};
    frame->GetValue(text, sizeof text, 7, 4);
    EXPECT_EQ(std::atoi(text), v) << text;
    EXPECT_TRUE(boxes.empty()) << boxes[0];
#endif
}

TEST_P(OpenRaster, AFileNoFormatKnowsIsRefusedWithAMessage) {
    const std::string junk = dir.File("notes.txt");
    std::ofstream(junk) << "not an image\n";
    OpenThroughTheDialog(junk);
    EXPECT_EQ(frame->GetNumView(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string russian = "Ни один формат не распознал этот файл";
    EXPECT_NE(boxes[0].find(GetParam() == std::string("1049") ? russian : "No format recognises"),
              std::string::npos)
        << boxes[0];
}

// File > Open RGB (Ctrl+R) with the three channel names typed into their fields: Open is
// offered once all three name rasters, and the frame shows them as one colour layer.
TEST_P(OpenRaster, OpenRgbTakesChannelNamesTypedIntoItsFields) {
    std::string paths[3];
    const char* names[3] = {"red.rdp", "green.rdp", "blue.rdp"};
    for (int i = 0; i < 3; ++i) {
        paths[i] = dir.File(names[i]);
        ASSERT_TRUE(WriteByteRdp(paths[i], 24, 16, [i](int x, int y) {
            return static_cast<BYTE>(i * 60 + x + y);
        }));
    }
    bool worked = false, openBefore = true, readOnly = false;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        auto* ok = d->findChild<QPushButton*>(QString::number(IDOK));
        for (int i = 0; i < 3; ++i) {
            QWidget* channel = d->findChild<QWidget*>(QString::number(485 + i));
            QLineEdit* name = channel ? channel->findChild<QLineEdit*>(QStringLiteral("2")) : nullptr;
            if (!name || !ok) return;
            readOnly = readOnly || name->isReadOnly();
            if (i == 2) openBefore = ok->isEnabled();
            name->setText(QString::fromStdString(paths[i]));
        }
        if (const char* shots = std::getenv("DARUR_SHOTS"); shots && *shots) {
            QDir().mkpath(QString::fromUtf8(shots));
            d->grab().save(QString::fromUtf8(shots) + "/open_rgb_typed_" + GetParam() + ".png");
        }
        if (ok->isEnabled()) {
            worked = true;
            ok->click();
        } else {
            d->reject();
        }
    });
    timer->start(20);
    frame->UpdateMenuItems();
    frame->HandleKey('R', true, false);
    WaitFor([&] {
        return frame->GetViewRect()->GetNumPreparedLayer() == 0 && !(frame->GetState() & kStProgress);
    });
    Settle();
    EXPECT_FALSE(readOnly);
    EXPECT_FALSE(openBefore);  // two names alone do not open
    ASSERT_TRUE(worked);
    ASSERT_EQ(frame->GetNumView(), 1) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(frame->GetColorMode(), 2);
    EXPECT_EQ(frame->ImageWidth(), 24);
    EXPECT_EQ(frame->ImageHeight(), 16);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(frame->GetFileName(3 + i), paths[i].c_str()) << i;
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OpenRaster, ::testing::Values("1033", "1049"));

}  // namespace
