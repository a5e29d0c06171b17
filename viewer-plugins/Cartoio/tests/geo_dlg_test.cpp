// "Coordinate grid and objects", offscreen: controls by id; the nested "Object description"
// is answered through its own widgets once it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>

#include "DialogLayout.h"
#include "ScopedEnv.h"
#include "GeoDlg.h"
#include "GridLines.h"
#include "MapGeo.h"
#include "PointEditDlg.h"
#include "fixtures.h"
#include "plat/profile.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {

// Once the next modal window is up: its edit id gets text, then button id is pressed.
void AnswerNextModal(std::vector<std::pair<int, std::string>> edits, int button) {
    // Has to be called before the click that opens the window: that click does not return until
    // the modal window closes, so the answer must come from a timer running in the window's own
    // event loop.
    auto* timer = new QTimer(qApp);
    // The values are captured by copy because the timer fires after this function has returned.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, edits, button] {
        QWidget* d = QApplication::activeModalWidget();
        // No window yet: the timer keeps running and looks again 20 ms later.
        if (!d || !d->isVisible()) return;
        // Stopped before the button is pressed, since the click may run further events and a
        // second tick would answer another window. The timer is deleted later because this code
        // runs inside its own signal.
        timer->stop();
        timer->deleteLater();
        for (const auto& [id, text] : edits)
            if (auto* e = d->findChild<QLineEdit*>(QString::number(id))) e->setText(QString::fromStdString(text));
        if (auto* b = d->findChild<QPushButton*>(QString::number(button))) b->click();
    });
    timer->start(20);
}

class GeoDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    TempDir dir;
    // Covers 10.3 to 11.3 E and 49.8 to 50.6 N. It is declared before layer, which is given its
    // address, and so is destroyed after it.
    GridView view{101, 81, 10.3, 50.6, 0.01};
    CMapGeo layer{nullptr, &view};
    std::string points = dir / "Points.txt";
    std::vector<std::string> boxes;

    void SetUp() override {
        // Starts each test from default settings, whatever the layer held after construction.
        layer.Settings() = GridSettings{};
        layer.SetPointListPath(points);
        // Message boxes are answered here and their texts kept for checking. The hook reads answer
        // at the time of the call, so a test can change the reply halfway.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text ? r.text : "");
            return answer;
        });
    }
    void TearDown() override {
        // The hook holds this, so it must go before the fixture does. Events still queued are then
        // run while the layer and the view exist.
        plat::ui::SetMessageBoxHook({});
        plat::ui::ProcessEvents();
    }
    int answer = IDYES;

    CGeoDlg* Open() {
        layer.ShowOptionsDlg(nullptr, 1);
        return layer.Dialog();
    }
    static CListBox* List(CGeoDlg* d) { return dynamic_cast<CListBox*>(d->GetDlgItem(CGeoDlg::IDC_POINTS)); }
    static std::vector<std::string> Rows(CGeoDlg* d) {
        std::vector<std::string> rows;
        for (int r = 0; r < List(d)->GetCount(); ++r) {
            CString t;
            List(d)->GetText(r, t);
            rows.push_back(static_cast<const char*>(t));
        }
        return rows;
    }
    // SendMessage returns once the command is handled, including a nested modal window. It doesn't
    // change a check box's state, so a test has to call SetCheck first.
    static void Click(CGeoDlg* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void AddPoint(CGeoDlg* d, const char* name) {
        AnswerNextModal({{CPointEditDlg::IDC_NAME, name}}, IDOK);
        Click(d, CGeoDlg::IDC_ADD);
    }
    // Reads the file rather than the list box, to show what was really stored.
    std::vector<std::string> FilePoints() {
        std::vector<std::string> names;
        for (const auto& p : ReadPointList(points)) names.push_back(static_cast<const char*>(p.name));
        return names;
    }
    // Runs the window loop until the build has ended (at most a few seconds).
    static bool WaitForBuild(CGeoDlg* d) {
        // Events have to be processed while waiting. After 15 seconds the wait ends and the result
        // is false if the build is still running.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (d->IsRunning() && std::chrono::steady_clock::now() < end) plat::ui::ProcessEvents(10);
        return !d->IsRunning();
    }
};

TEST_F(GeoDlgTest, OpensWithTheSettingsAndThePointFile) {
    // Written out of order on purpose: the list box has to show the names sorted.
    WritePointList(points, {{"Zeta", 50.1, 10.8}, {"Alpha", 50.2, 10.9}});
    layer.Settings().GridActive = 1;
    layer.Settings().StepGridCode = 3;
    CGeoDlg* d = Open();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, layer.IsOptionsDlgShown());
    auto* step = dynamic_cast<CComboBox*>(d->GetDlgItem(CGeoDlg::IDC_STEP));
    // Codes 0 to 7 have a row each, so the selected row equals the code.
    EXPECT_EQ(8, step->GetCount());
    EXPECT_EQ(3, step->GetCurSel());
    EXPECT_EQ(1, dynamic_cast<CButton*>(d->GetDlgItem(CGeoDlg::IDC_GRID))->GetCheck());
    EXPECT_EQ(0, dynamic_cast<CButton*>(d->GetDlgItem(CGeoDlg::IDC_OBJECTS))->GetCheck());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Zeta"}), Rows(d));
    EXPECT_EQ("", dialog_layout::CheckAndShoot(*d, "grid_options"));
    Click(d, IDCANCEL);
    EXPECT_EQ(0, layer.IsOptionsDlgShown());
}

TEST_F(GeoDlgTest, LaidOutInBothLanguages) {
    WritePointList(points, {{"Zeta", 50.1, 10.8}, {"Alpha", 50.2, 10.9}});
    for (const char* lang : {"1033", "1049"}) {
        // Set before the layer opens its window, and put back at the end of each pass.
        ScopedEnv language("DARUR_LANG", lang);
        // The layer keeps its window: a new layer for each language.
        CMapGeo own(nullptr, &view);
        own.SetPointListPath(points);
        own.ShowOptionsDlg(nullptr, 1);
        CGeoDlg* d = own.Dialog();
        ASSERT_NE(nullptr, d);
        EXPECT_EQ("", dialog_layout::CheckAndShoot(*d, std::string("grid_options_") + lang)) << lang;
        Click(d, IDCANCEL);
    }
}

TEST_F(GeoDlgTest, UnlistedStepSelectsNothing) {
    layer.Settings().StepGridCode = 8;
    CGeoDlg* d = Open();
    EXPECT_EQ(-1, dynamic_cast<CComboBox*>(d->GetDlgItem(CGeoDlg::IDC_STEP))->GetCurSel());
    // Opening the window must not replace the unlisted code: it is still 8, one second.
    EXPECT_DOUBLE_EQ(1.0 / 3600, GridStepDegrees(layer.Settings().StepGridCode));
}

TEST_F(GeoDlgTest, PointsAddedAreListedAndWrittenByName) {
    CGeoDlg* d = Open();
    AddPoint(d, "Zulu");
    AddPoint(d, "Alpha");
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Zulu"}), Rows(d));
    // Alpha was added second but is point_0, as the file follows the names. Only the name was
    // entered, so the position is zero.
    EXPECT_EQ("Alpha <0:0.000000N   0:0.000000E>", plat::ReadProfileString(points, "points", "point_0"));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Zulu"}), FilePoints());
    // A cancelled description changes nothing.
    AnswerNextModal({{CPointEditDlg::IDC_NAME, "Never"}}, IDCANCEL);
    Click(d, CGeoDlg::IDC_ADD);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Zulu"}), FilePoints());
}

TEST_F(GeoDlgTest, DeletingTheFirstOfThreeThenAddingKeepsEachOnce) {
    WritePointList(points, {{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}});
    CGeoDlg* d = Open();
    // After row 0 is deleted, B and C move up by one. A row still tied to its old index would show
    // below as a lost or doubled name.
    List(d)->SetCurSel(0);
    Click(d, CGeoDlg::IDC_DELETE);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Do you really delete record ?", boxes[0]);
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), Rows(d));
    AddPoint(d, "D");
    EXPECT_EQ((std::vector<std::string>{"B", "C", "D"}), Rows(d));
    EXPECT_EQ((std::vector<std::string>{"B", "C", "D"}), FilePoints());
    // Editing C keeps its place in the point list and renames its row.
    List(d)->SetCurSel(1);
    AnswerNextModal({{CPointEditDlg::IDC_NAME, "Ce"}}, IDOK);
    Click(d, CGeoDlg::IDC_EDIT);
    EXPECT_EQ((std::vector<std::string>{"B", "Ce", "D"}), FilePoints());
    // From here the question is answered with no, so the file must keep its three points.
    answer = IDNO;
    List(d)->SetCurSel(0);
    Click(d, CGeoDlg::IDC_DELETE);
    EXPECT_EQ(3u, FilePoints().size());
}

TEST_F(GeoDlgTest, ApplyBuildsOnTheWorkerAndGridTogglesWithoutRebuilding) {
    WritePointList(points, {{"In", 50.1, 10.8}});
    layer.Settings().GridActive = 1;
    layer.Settings().PointActive = 1;
    layer.Settings().StepGridCode = 1;
    CGeoDlg* d = Open();
    // Returns while the worker is still building, so the image may be looked at only after
    // WaitForBuild.
    Click(d, IDOK);
    ASSERT_TRUE(WaitForBuild(d));
    CString text;
    d->GetDlgItemText(IDOK, text);
    EXPECT_STREQ("Calculate", text);
    ASSERT_EQ(1, layer.IsLoadMap());
    EXPECT_EQ(1, layer.IsShowMap());
    // Kept to compare addresses later: a rebuild would normally give another image object.
    const GridImage* built = layer.Image();
    // The command sent by Click leaves the box as it is, so the new state is set beforehand.
    dynamic_cast<CButton*>(d->GetDlgItem(CGeoDlg::IDC_GRID))->SetCheck(0);
    Click(d, CGeoDlg::IDC_GRID);
    EXPECT_EQ(built, layer.Image());  // the same grid, not rebuilt
    EXPECT_FALSE(layer.Image()->paintGrid);
    EXPECT_TRUE(layer.Image()->paintPoints);
    EXPECT_EQ(0, LoadGridSettings().GridActive);  // stored at once
}

TEST_F(GeoDlgTest, ApplyTwiceStopsTheBuild) {
    layer.Settings().GridActive = 1;
    layer.Settings().StepGridCode = 8;  // one second over a degree: far longer than the test
    CGeoDlg* d = Open();
    Click(d, IDOK);
    EXPECT_TRUE(d->IsRunning());
    // During a build the same button stops it instead of starting a second one. Afterwards no map
    // is loaded and the caption is back to its idle text.
    Click(d, IDOK);
    ASSERT_TRUE(WaitForBuild(d));
    EXPECT_EQ(0, layer.IsLoadMap());
    CString text;
    d->GetDlgItemText(IDOK, text);
    EXPECT_STREQ("Calculate", text);
}

}  // namespace
