// Command 10: the modal tag dialog of an internal raster file, driven through its widgets by
// control id once it is up: the layer and its tags listed, a tag's fields and values shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "RasterpanePlugin.h"
#include "TagInfoDlg.h"
#include "TempDir.h"
#include "fixtures.h"
#include "plat/ui/app.h"

namespace {

std::vector<std::string> Texts(QTreeWidget* tree) {
    std::vector<std::string> lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) lines.push_back((*it)->text(0).toStdString());
    return lines;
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

INSTANTIATE_TEST_SUITE_P(BothLanguages, TagDialog, ::testing::Values("1033", "1049"));

}  // namespace
