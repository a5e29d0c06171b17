// The layout checker on small Qt windows: it must find a clipped text however deep the text
// sits, and must not report texts that fit.
#include "DialogLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHeaderView>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "plat/ui/app.h"
#include "plat/ui/wnd.h"

namespace {

class Checker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        top = std::make_unique<QWidget>();
        top->resize(400, 300);
        ASSERT_TRUE(wnd.Attach(top.get()));
    }
    void TearDown() override { wnd.Detach(); }
    std::string Report() {
        std::string all;
        for (const std::string& f : dialog_layout::Faults(wnd)) all += f + "\n";
        return all;
    }
    // A label with its text at `width` px inside a group box inside the first page of a
    // tab control.
    QLabel* LabelInTabbedGroup(int width) {
        auto* tabs = new QTabWidget(top.get());
        tabs->setGeometry(10, 10, 380, 280);
        auto* page = new QWidget;
        tabs->addTab(page, "Page");
        auto* group = new QGroupBox("Group", page);
        group->setGeometry(10, 10, 300, 150);
        auto* label = new QLabel("A rather long caption of the control", group);
        label->setGeometry(10, 30, width, 20);
        top->show();
        return label;
    }
    std::unique_ptr<QWidget> top;
    CWnd wnd;
};

TEST_F(Checker, ClippedLabelInsideGroupInsideTabPageIsReported) {
    LabelInTabbedGroup(60);
    const std::string r = Report();
    EXPECT_NE(r.find("QLabel"), std::string::npos) << r;
    EXPECT_NE(r.find("A rather long caption of the control\": text needs"), std::string::npos)
        << r;
    // The report says where the label sits.
    EXPECT_NE(r.find("QGroupBox  \"Group\" > QLabel"), std::string::npos) << r;
}

TEST_F(Checker, FittingLabelInsideGroupInsideTabPageIsNot) {
    LabelInTabbedGroup(280);
    EXPECT_EQ(Report(), "");
}

TEST_F(Checker, HiddenPagesAreNotChecked) {
    auto* stack = new QStackedWidget(top.get());
    stack->setGeometry(0, 0, 400, 300);
    auto* shown = new QWidget;
    auto* other = new QWidget;
    stack->addWidget(shown);
    stack->addWidget(other);
    (new QLabel("A long caption that does not fit", other))->setGeometry(0, 0, 30, 20);
    (new QLabel("Fits", shown))->setGeometry(0, 0, 200, 20);
    top->show();
    EXPECT_EQ(Report(), "");
    stack->setCurrentWidget(other);
    EXPECT_NE(Report().find("A long caption that does not fit"), std::string::npos);
}

TEST_F(Checker, NestedSiblingsThatOverlapAndControlsOutsideTheirFrame) {
    auto* frame = new QWidget(top.get());
    frame->setGeometry(0, 0, 200, 100);
    (new QPushButton("One", frame))->setGeometry(10, 10, 80, 24);
    (new QPushButton("Two", frame))->setGeometry(50, 20, 80, 24);
    (new QPushButton("Three", frame))->setGeometry(150, 80, 80, 24);
    top->show();
    const std::string r = Report();
    EXPECT_NE(r.find("\"One\" overlaps QPushButton  \"Two\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"Three\": outside the window"), std::string::npos) << r;
}

TEST_F(Checker, ScrolledContentMayBeLargerThanItsView) {
    auto* area = new QScrollArea(top.get());
    area->setGeometry(0, 0, 200, 100);
    auto* content = new QWidget;
    content->resize(600, 400);
    (new QLabel("Far down the content", content))->setGeometry(10, 350, 300, 20);
    auto* cut = new QLabel("Clipped inside the scrolled content", content);
    cut->setGeometry(10, 10, 40, 20);
    area->setWidget(content);
    top->show();
    const std::string r = Report();
    EXPECT_EQ(r.find("Far down"), std::string::npos) << r;
    EXPECT_NE(r.find("Clipped inside the scrolled content\": text"), std::string::npos) << r;
}

// A tree's rows and its column titles are drawn cut ("...") when their column is narrower
// than they need; rows that fit, and rows scrolled out of view, are not reported.
TEST_F(Checker, CutTreeItemsAndHeadingsAreReported) {
    auto* tree = new QTreeWidget(top.get());
    tree->setGeometry(0, 0, 300, 120);
    tree->setColumnCount(2);
    tree->setHeaderLabels({"Name", "A heading much wider than its column"});
    tree->header()->setStretchLastSection(false);
    tree->setColumnWidth(0, 120);
    tree->setColumnWidth(1, 60);
    new QTreeWidgetItem(tree, QStringList{"Short"});
    new QTreeWidgetItem(tree, QStringList{"A row text that is far too long for the column"});
    top->show();
    const std::string r = Report();
    EXPECT_NE(r.find("item \"A row text that is far too long for the column\" needs"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("heading \"A heading much wider than its column\" needs"), std::string::npos)
        << r;
    EXPECT_EQ(r.find("\"Short\""), std::string::npos) << r;
    EXPECT_EQ(r.find("\"Name\""), std::string::npos) << r;
    top->resize(900, 300);
    tree->setGeometry(0, 0, 880, 120);
    tree->setColumnWidth(0, 420);
    tree->setColumnWidth(1, 420);
    EXPECT_EQ(Report(), "");
}

// A control beside a group box, placed where a Windows dialog puts the first line of a group
// (a few pixels below the box's top), lies across the top line Qt draws below the title; one
// below that line does not, and a check box that serves as the group's caption may.
TEST_F(Checker, ControlsAcrossAGroupsTopLineAreReported) {
    auto* group = new QGroupBox("Output file", top.get());
    group->setGeometry(10, 10, 300, 120);
    top->show();
    const QFontMetrics fm(group->font());
    struct Case {
        const char* what;
        int y, height;  // of the control, in the dialog
        bool fault;
    };
    const Case cases[] = {
        {"a list from the box's top down", 10, 60, true},
        {"a line half a title down", 10 + fm.height() / 2, 16, true},
        {"a line well below the frame", 10 + fm.height() + 8, 16, false},
    };
    for (const Case& c : cases) {
        auto* label = new QLabel("C:/data", top.get());
        label->setGeometry(20, c.y, 200, c.height);
        label->show();
        const std::string r = Report();
        EXPECT_EQ(r.find("\"C:/data\" covers the top line of QGroupBox  \"Output file\"") !=
                      std::string::npos,
                  c.fault)
            << c.what << " at " << c.y << ":\n" << r;
        delete label;
    }
    auto* caption = new QCheckBox("Output file", top.get());
    caption->setGeometry(20, 10, 120, fm.height() + 4);
    caption->show();
    EXPECT_EQ(Report().find("covers the top line"), std::string::npos) << Report();
}

}  // namespace
