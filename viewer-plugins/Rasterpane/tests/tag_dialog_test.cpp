// Command 10: the modal tag dialog of an internal raster file, driven through its widgets by
// control id once it is up: the layer and its tags listed, a tag's fields and values shown, the
// corners of a projected file in degrees with its own northings and eastings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "DmsText.h"
#include "RasterpanePlugin.h"
#include "RdpRecords.h"
#include "TagInfoDlg.h"
#include "TempDir.h"
#include "fixtures.h"
#include "plat/ui/app.h"
#include "plat/ui/wnd.h"

namespace {

using namespace rasterpane;

std::vector<std::string> Texts(QTreeWidget* tree) {
    std::vector<std::string> lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) lines.push_back((*it)->text(0).toStdString());
    return lines;
}

// A 101 x 51 float file in UTM zone 18 north on WGS 84: its frame corners are eastings and
// northings (left up, right up, left down, right down).
bool WriteUtmImage(const std::string& path) {
    const double corners[4][2] = {{2826764.979, 102135.019},
                                  {2826764.979, 339164.981},
                                  {2611635.021, 102135.019},
                                  {2611635.021, 339164.981}};
    return rptest::WriteFloatImage(path, 101, 51) &&
           rptest::PutProjected(path, 101, 51, corners,
                                {"UTM", 0, 0, 1, 18, "WGS 84", "WGS 84", 6378.137, 298.257223563, {0, 0, 0}});
}

// Once the next modal dialog is up: steps(dialog), a picture when DARUR_SHOTS is set, Cancel.
void WhenUp(std::function<void(QDialog*)> steps, std::string shot) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps, shot] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        steps(d);
        if (const char* folder = std::getenv("DARUR_SHOTS"))
            d->grab().save(QString::fromStdString(std::string(folder) + "/" + shot + ".png"));
        d->reject();
    });
    timer->start(20);
}

class TagDialog : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        ASSERT_TRUE(plat::ui::EnsureApplication());
    }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(TagDialog, Command10ListsTheTagsAndShowsTheirValues) {
    TempDir dir;
    const std::string path = dir.File("img.rdp");
    ASSERT_TRUE(rptest::WriteFloatImage(path, 8, 6));
    const bool ru = std::string(GetParam()) == "1049";
    std::vector<std::string> tags, fields;
    std::string tagName;
    WhenUp(
        [&](QDialog* d) {
            auto* tree = d->findChild<QTreeWidget*>(QString::number(IDC_TAGINFO_TAGS));
            auto* values = d->findChild<QTreeWidget*>(QString::number(IDC_TAGINFO_FIELDS));
            ASSERT_NE(tree, nullptr);
            ASSERT_NE(values, nullptr);
            tags = Texts(tree);
            // The statistics tag (2): its fields with the image's minimum and maximum.
            QTreeWidgetItem* layer = tree->topLevelItem(0);
            ASSERT_NE(layer, nullptr);
            for (int i = 0; i < layer->childCount(); ++i)
                if (layer->child(i)->text(0) == "StatsTag")
                    tree->setCurrentItem(layer->child(i));
            QApplication::processEvents();
            fields = Texts(values);
            if (auto* label = d->findChild<QWidget*>(QString::number(IDC_TAGINFO_TAG_NAME)))
                tagName = label->property("text").toString().toStdString();
        },
        std::string("rasterpane_tags_") + GetParam());
    EXPECT_EQ(rasterpane::FormatInfoProc(0, path.c_str(), 10, nullptr, 0, nullptr, 1), 137066u);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags, (std::vector<std::string>{ru ? "Слой 1" : "Layer 1", "ImageTag", "StatsTag",
                                              "PreViewTag", "PreViewExTag"}));
    EXPECT_EQ(tagName, ru ? "Тег статистики" : "Statistics tag");
    // Pixel x + 1000 y on 8 x 6: 0 to 5007, mean 2503.5.
    const std::vector<std::string> expected =
        ru ? std::vector<std::string>{"Длина тега    1064 ", "Статистика вычислена    1 ",
                                      "Минимум    0 ", "Максимум    5007.000000 ",
                                      "Среднее    2503.500000 "}
           : std::vector<std::string>{"Tag length    1064 ", "Statistics was calculated    1 ",
                                      "Minimum    0 ", "Maximum    5007.000000 ",
                                      "Mean    2503.500000 "};
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + expected.size()), expected);
}

// The frame corners of a UTM file are shown as the viewer's information window shows them:
// latitude and longitude (gdaltransform EPSG:32618 to EPSG:4326), with the file's own northing
// and easting beside them.
TEST_P(TagDialog, Command10ShowsProjectedCornersInDegrees) {
    TempDir dir;
    const std::string path = dir.File("utm.rdp");
    ASSERT_TRUE(WriteUtmImage(path));
    std::vector<std::string> lines;
    WhenUp(
        [&](QDialog* d) {
            auto* dlg = dynamic_cast<CTagInfoDlg*>(
                CWnd::FromHandle(reinterpret_cast<HWND>(d->property("darurHwnd").value<quintptr>())));
            ASSERT_NE(dlg, nullptr);
            for (size_t i = 0; i < dlg->FileTags().size(); ++i)
                if (dlg->FileTags()[i] == kTagFrameCorners) {
                    dlg->TagsTree().SelectItem(dlg->FileTagItems()[i]);
                    dlg->ProcessTag(kTagFrameCorners);
                }
            auto* values = d->findChild<QTreeWidget*>(QString::number(IDC_TAGINFO_FIELDS));
            ASSERT_NE(values, nullptr);
            values->expandAll();
            QApplication::processEvents();
            lines = Texts(values);
        },
        std::string("rasterpane_utm_corners_") + GetParam());
    rasterpane::FormatInfoProc(0, path.c_str(), 10, nullptr, 0, nullptr, 1);
    // Tag length, copy flag, then each corner's name and its latitude and longitude lines.
    ASSERT_EQ(lines.size(), 14u);
    const double want[4][4] = {{25.5047761352991, -78.957116341422, 2826764.979, 102135.019},
                               {25.5495032291971, -76.6009131602025, 2826764.979, 339164.981},
                               {23.5663799956104, -78.8967066933923, 2611635.021, 102135.019},
                               {23.607286621265, -76.5764098511431, 2611635.021, 339164.981}};
    const std::regex own("\\(\\D* (-?\\d+\\.\\d\\d) \\S+\\)$");
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 2; ++j) {
            const std::string& line = lines[size_t(3 + 3 * k + j)];
            const std::vector<double> dms = DmsValues(line);
            ASSERT_EQ(dms.size(), 1u) << line;
            EXPECT_NEAR(dms[0], want[k][j], 1e-7 + 0.01 / 3600) << line;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(line, m, own)) << line;
            EXPECT_NEAR(std::stod(m[1]), want[k][2 + j], 0.01) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TagDialog, ::testing::Values("1033", "1049"));

}  // namespace
