// The "Tie Points" dialog over two real viewer frames on small rasters the tests write: its
// pairs, cells, file, fit and job, its frames' lifecycle, and its layout in both languages.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UiWait.h"
#include "CoregGCPTool.h"
#include "CoregJob.h"
#include "DialogLayout.h"
#include "FileLayer.h"
#include "FrameViewer.h"
#include "GCPToolDlgEx.h"
#include "GlobalSettings.h"
#include "MathRectif.h"
#include "ModalTools.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "TempDir.h"
#include "plat/ui/desktop.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/winmetrics.h"

namespace {

using namespace coregtool;

// Idle means both that no layer is still being prepared and that the progress flag is down. The
// tests wait for this before they touch a frame, and TearDown waits for it before closing one.
bool settled(CFrameViewer* f) {
    return f->GetViewRect()->GetNumPreparedLayer() == 0 && !(f->GetState() & kStProgress);
}

// A byte raster with a diagonal ramp, in the internal format.
std::string raster(const TempDir& dir, const char* name, int w, int h) {
    const std::string path = dir.File(name);
    CFileLayer layer;
    // A failed create gives an empty path, which the callers that check for it report before any
    // viewer is opened.
    if (!layer.Create(path.c_str(), w, h, 1, 273, 7)) return {};
    std::vector<BYTE> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The mask wraps the ramp to a byte: at x = 199, y = 149 the sum 348 is stored as 92.
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = static_cast<BYTE>((x + y) & 0xFF);
        layer.WriteRow(row.data(), 0, y, w, 0);
    }
    // Closed before the path is handed out, so the viewer opens a finished file.
    layer.Close();
    return path;
}

// Stands in for the window that receives the tool's notifications and counts them. Two counters
// are needed because an accepted fit and a finished job are reported separately; a refused run
// must leave both at 0. The messages still go on to the base class.
class Owner : public CWnd {
public:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_GCP_FITTED) ++fitted;
        if (m == WM_COREG_DONE) ++done;
        return CWnd::WindowProc(m, w, l);
    }
    int fitted = 0, done = 0;
};

// Writes one section of a tie-point file: header, five keys in the fixed order name, flag, colour,
// x, y, and a blank line that ends it. The key names come from the caller, so one function serves
// both sides. Numbers take the stream's default six significant digits: 117.33 is written whole,
// 1e16 becomes 1e+16.
std::string block(const char* head, const char* keys[5], const std::string& name, int active, double x, double y) {
    std::ostringstream s;
    s << head << "\r\n" << keys[0] << " = '" << name << "'\r\n" << keys[1] << " = '" << active << "'\r\n" << keys[2]
      << " = '(0, 128, 255)'\r\n" << keys[3] << " = '" << x << "'\r\n" << keys[4] << " = '" << y << "'\r\n\r\n";
    return s.str();
}
// Both key lists must keep the order block() writes them in: name, flag, colour, x, y.
const char* kMasterKeys[5] = {"name", "active", "color", "fileX", "fileY"};
const char* kSlaveKeys[5] = {"nMap", "activMap", "colMap", "fXMap", "fYMap"};

// One tie point: mx, my go into the master record and sx, sy into the slave record, both as
// 0-based file coordinates.
struct Pair {
    double mx, my, sx, sy;
};

// All master records come first, then all slave records, so a pair is joined by its place in each
// group. Sections count from 1 but names from 0: the second pair is "[record 2]" and "[recMap 2]",
// both named "p1", and lands in list row 1.
std::string pairsFile(const std::vector<Pair>& pairs) {
    std::string s;
    for (size_t k = 0; k < pairs.size(); ++k)
        s += block(("[record " + std::to_string(k + 1) + "]").c_str(), kMasterKeys, "p" + std::to_string(k), 1,
                   pairs[k].mx, pairs[k].my);
    for (size_t k = 0; k < pairs.size(); ++k)
        s += block(("[recMap " + std::to_string(k + 1) + "]").c_str(), kSlaveKeys, "p" + std::to_string(k), 1,
                   pairs[k].sx, pairs[k].sy);
    return s;
}

// The slave a little turned, scaled and shifted against the master.
std::vector<Pair> goodPairs() {
    // Both slave coordinates are linear in the master ones, so a first-order fit reproduces them
    // apart from rounding in the file. For (180, 20): x = 5 + 144 + 1 = 150, y = 8 - 7.2 + 17 +
    // 0.18 = 17.98. The last term only changes the x factor of y from -0.04 to -0.039.
    std::vector<Pair> out;
    const double pts[][2] = {{10, 12}, {180, 20}, {30, 130}, {170, 140}, {90, 70}};
    for (const auto& p : pts)
        out.push_back({p[0], p[1], 5 + 0.8 * p[0] + 0.05 * p[1], 8 - 0.04 * p[0] + 0.85 * p[1] + 0.01 * p[0] * 0.1});
    return out;
}

// Owns what the tool is given pointers to: the owner window, the fit, the corners, the result
// string and the two status values. They are declared before the tool and must outlive it. A test
// calls open() or openReady() first; the other helpers use the tool without checking it.
class CoregToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // Each message box is recorded as "caption: text" and answered with OK at once, so a test
        // can check refusals and does not block on a modal window.
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption ? r.caption : "") + ": " + r.text);
            return IDOK;
        });
        master = raster(dir, "master.rdp", 200, 150);
        slave = raster(dir, "slave.rdp", 180, 140);
        ASSERT_FALSE(master.empty());
        ASSERT_FALSE(slave.empty());
        ASSERT_TRUE(owner.Create("CoregToolOwner", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 50, 50}, nullptr, 0));
        // Both limits lie far above the 200 x 150 master, so a fit meets them only in the test
        // that lowers one.
        rectif.SetMaxI(1000);
        rectif.SetMaxJ(1000);
    }
    void TearDown() override {
        // The tool is missing if SetUp stopped early, and has no window if the test already closed
        // it; in either case there is nothing to cancel.
        if (tool && tool->GetSafeHwnd()) {
            // Either frame may already be gone. Those still open get up to 10 seconds to finish
            // loading before the tool is cancelled.
            for (CFrameViewer* f : {tool->MasterViewer(), tool->SlaveViewer()})
                if (f) WaitFor([f] { return settled(f); }, 10000);
            tool->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
        // Events left by the close are handled while the tool object still exists. Then the tool
        // goes, and only after it the owner window it points to.
        Settle();
        tool.reset();
        owner.DestroyWindow();
        // The hooks capture this fixture or locals of the test, so they must not remain set for
        // the next test.
        plat::ui::SetMessageBoxHook({});
        CFileDialog::SetTestHook({});
    }
    // The caller-owned tool, its master and slave images opened.
    void open(bool withResult = true, const std::string& masterPath = "", const char* tieFile = nullptr) {
        // An empty masterPath selects the standard master, a null tieFile means none is given, and
        // without withResult the tool gets a null result pointer.
        tool = std::make_unique<CCoregGCPTool>(&owner, (masterPath.empty() ? master : masterPath).c_str(),
                                               slave.c_str(), "third", "fourth", tieFile,
                                               withResult ? &result : nullptr, &rectif, &corners, nullptr, &status1,
                                               &status2);
        ASSERT_TRUE(tool->Create(&owner));
        tool->ShowWindow(SW_SHOW);
        plat::ui::ProcessEvents();
    }
    void openReady(bool withResult = true) {
        open(withResult);
        // Ready means both frames exist, each holds one view, and both are idle. On a timeout the
        // first recorded message box is printed, as it usually names the cause.
        ASSERT_TRUE(WaitFor([this] {
            CFrameViewer *m = tool->MasterViewer(), *s = tool->SlaveViewer();
            return m && s && m->GetNumView() == 1 && s->GetNumView() == 1 && settled(m) && settled(s);
        })) << (boxes.empty() ? "" : boxes[0]);
        Settle();
    }
    void click(int id) {
        // The id must belong to a button, because the cast result is used unchecked. Settle then
        // lets the work the click started run before the test looks at the outcome.
        dynamic_cast<CButton*>(tool->GetDlgItem(id))->Click();
        Settle();
    }
    // Column first, then row, both from 0. The columns the tests rely on: 0 number, 1 name, 2
    // active mark, 4 master x, 6 and 7 slave x and y, 8 and 10 values filled in by the fit.
    std::string cell(int col, int row) { return tool->List().GetItem(col, row).str(); }
    std::string tieFile(const std::string& text, const char* name = "pairs.gcp") {
        const std::string p = dir.File(name);
        // Binary mode keeps the CR LF pairs as written. The temporary stream closes at the end of
        // the statement, so the file is complete when its path is returned. A second call with the
        // same name replaces the file.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A point inside the cell in the list's own coordinates: 4 pixels in from its left edge and
    // halfway down the row. It takes the list as not scrolled. Row 0 lies half a row below the
    // header; each further row adds the row height plus one grid line.
    CPoint cellPoint(int col, int row) {
        CListFrame& l = tool->List();
        int x = 0;
        for (int c = 0; c < col; ++c) x += l.ColumnWidth(c) + 1;  // each cell and its grid line
        return CPoint(x + 4, l.HeaderHeight() + row * (l.RowHeight() + 1) + l.RowHeight() / 2);
    }
    // Opens the cell's editor, types text and closes it by a press elsewhere, as the user does.
    void typeInto(int col, int row, const char* text) {
        CListFrame& l = tool->List();
        const CPoint p = cellPoint(col, row);
        // The single press comes first, as in a real double click; the double-click handler is
        // then called directly.
        plat::ui::SendMouseInput(&l, WM_LBUTTONDOWN, p, MK_LBUTTON);
        plat::ui::SendMouseInput(&l, WM_LBUTTONUP, p);
        l.OnLButtonDblClk(0, p);
        Settle();
        // Starting from -1 makes sure the column compared below was really filled in by the list.
        int c = -1, r = -1;
        ASSERT_TRUE(l.GetEditItem(&c, &r)) << "no editor on " << col << ", " << row;
        ASSERT_EQ(c, col);
        l.Editor().SetWindowText(text);
        const CPoint away = cellPoint(2, row);  // a column without editor
        plat::ui::SendMouseInput(&l, WM_LBUTTONDOWN, away, MK_LBUTTON);
        plat::ui::SendMouseInput(&l, WM_LBUTTONUP, away);
        Settle();
    }
    void selectRow(int row) {
        // Pressed in the name column; the tests read the resulting selection through
        // GetActiveIndex.
        const CPoint p = cellPoint(1, row);
        plat::ui::SendMouseInput(&tool->List(), WM_LBUTTONDOWN, p, MK_LBUTTON);
        plat::ui::SendMouseInput(&tool->List(), WM_LBUTTONUP, p);
        Settle();
    }
    // The i-th editable shape of a frame, null when the index is past the end or the shape is not
    // a point. The tests use the list row as the index.
    CShapePoint* shape(CFrameViewer* f, int i) {
        CShapeManager* m = f->GetViewRect()->GetManager();
        return i < m->NumEditableShape() ? dynamic_cast<CShapePoint*>(m->GetShape(i)) : nullptr;
    }
    int shapes(CFrameViewer* f) { return f->GetViewRect()->GetManager()->NumEditableShape(); }

    // The directory is declared first and so destroyed last, after everything that may still use
    // the files in it.
    TempDir dir;
    std::string master, slave;
    Owner owner;
    CMathRectif rectif;
    Kadr_Corners_Struct corners{};
    CString result;
    // Starting at 7 lets a later 0 prove that the tool wrote the status.
    int status1 = 7, status2 = 7;
    std::unique_ptr<CCoregGCPTool> tool;
    std::vector<std::string> boxes;
};

TEST_F(CoregToolTest, OpensMasterThenSlaveSideBySideAndTitlesWithTheResultString) {
    openReady();
    EXPECT_EQ(status1, 0);
    EXPECT_EQ(status2, 0);
    // Compared as paths, so a different spelling of the separators does not matter.
    EXPECT_EQ(std::filesystem::path(tool->MasterViewer()->GetFileName(1)), std::filesystem::path(master));
    EXPECT_EQ(std::filesystem::path(tool->SlaveViewer()->GetFileName(1)), std::filesystem::path(slave));
    RECT m, s;
    tool->MasterViewer()->GetWindowRect(&m);
    tool->SlaveViewer()->GetWindowRect(&s);
    EXPECT_LT(m.left, s.left);
    // The slave frame starts in the right half of the screen; one pixel is allowed for rounding.
    EXPECT_GE(s.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 1);
    // The string went in empty and comes back holding the caption, which also heads the title.
    EXPECT_STREQ(result.GetString(), "Tie Points");
    const std::string title = tool->GetWindowText().str();
    EXPECT_EQ(title.rfind("Tie Points ( ", 0), 0u) << title;
    // The expected ending is 22 characters long. The text between the brackets is not checked.
    EXPECT_EQ(title.substr(title.size() - 22), " ). No tie points file") << title;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CoregToolTest, WithoutResultStringTheTitleStaysTheCaption) {
    open(false);
    EXPECT_STREQ(tool->GetWindowText().GetString(), "Tie Points");
}

TEST_F(CoregToolTest, RowsPairTheSidesAndAnAddedMasterPointTakesItsPartnersLook) {
    openReady();
    // Two master and three slave points make three rows, the third with a slave side only.
    // GetGCPDataEx returns 0 for such a half pair.
    click(IDC_ADD);
    click(IDC_ADD);
    for (int k = 0; k < 3; ++k) click(IDC_ADD_SLAVE);
    EXPECT_EQ(tool->GetNumGCP(), 3);
    EXPECT_EQ(tool->List().GetRows(), 3);
    EXPECT_EQ(cell(1, 2), "GCP 3");
    EXPECT_EQ(cell(4, 2), "");  // no master point in row 3 yet
    EXPECT_NE(cell(6, 2), "");
    GCPDataEx p;
    EXPECT_EQ(tool->GetGCPDataEx(p, 2), 0);
    // The fit sees the two complete pairs only.
    EXPECT_EQ(tool->OnButtonCalculateCoreg(), 0);
    EXPECT_EQ(rectif.m_count, 2);
    // A master point for row 3: the slave point's name, flag and colour, no new row.
    CListFrame& l = tool->List();
    (void)l;
    click(IDC_ADD);
    EXPECT_EQ(tool->List().GetRows(), 3);
    ASSERT_EQ(tool->GetGCPDataEx(p, 2), 1);
    EXPECT_EQ(p.name, "GCP 3");
    EXPECT_EQ(p.active, 1);
    // 255 is pure red, since a colour value keeps red in its lowest byte.
    EXPECT_EQ(p.color, 255u);
    EXPECT_EQ(shapes(tool->MasterViewer()), 3);
    EXPECT_EQ(shapes(tool->SlaveViewer()), 3);
    // New points sit in the centre of the visible image.
    EXPECT_NEAR(p.fileX, 100, 1.5);
    EXPECT_NEAR(p.fileY, 75, 1.5);
}

TEST_F(CoregToolTest, NewMasterNameFollowsTheLargestGcpNumber) {
    openReady();
    // Only "GCP 3" carries a number: "GCP x" and "Point" must be passed over, not read as 0 or
    // stop the search. The new point lands in the fourth row, index 3.
    const std::string text = block("[record 1]", kMasterKeys, "GCP 3", 1, 5, 5) +
                             block("[record 2]", kMasterKeys, "GCP x", 1, 6, 6) +
                             block("[record 3]", kMasterKeys, "Point", 1, 7, 7);
    ASSERT_EQ(tool->LoadNewFile(tieFile(text).c_str()), 1);
    click(IDC_ADD);
    EXPECT_EQ(cell(1, 3), "GCP 4");
}

TEST_F(CoregToolTest, DeletingTheMiddlePairShiftsBothSidesAndRenumbers) {
    openReady();
    std::vector<Pair> pairs = {{10, 10, 11, 12}, {20, 20, 21, 22}, {30, 30, 31, 32}};
    ASSERT_EQ(tool->LoadNewFile(tieFile(pairsFile(pairs)).c_str()), 1);
    selectRow(1);
    ASSERT_EQ(tool->List().GetActiveIndex(), 1);
    click(IDC_DELETE);
    ASSERT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "2");
    // Old row 2 has moved up to index 1 and keeps its own name, while column 0 is numbered afresh.
    // The checks below confirm that both sides moved together: master x 30 still belongs to slave
    // (31, 32).
    EXPECT_EQ(cell(1, 1), "p2");
    GCPDataEx p;
    ASSERT_EQ(tool->GetGCPDataEx(p, 1), 1);
    EXPECT_EQ(p.fileX, 30);
    EXPECT_EQ(p.fXMap, 31);
    EXPECT_EQ(p.fYMap, 32);
    EXPECT_EQ(shapes(tool->MasterViewer()), 2);
    EXPECT_EQ(shapes(tool->SlaveViewer()), 2);
    // The deleted shapes did not close the tool.
    plat::ui::ProcessEvents(50);
    EXPECT_TRUE(tool->IsWindowVisible());
}

TEST_F(CoregToolTest, TypedPositionWithinAPixelKeepsItsFractionAndDoesNotMoveTheShape) {
    openReady();
    ASSERT_EQ(tool->LoadNewFile(tieFile(pairsFile({{10, 20, 15, 25}})).c_str()), 1);
    Settle();
    // 10.4 still falls on pixel 10, so the shape stays put while the stored value and the cell
    // keep the fraction. The later 12 is a different pixel and moves the shape in x alone.
    typeInto(4, 0, "10.4");
    int x = -1, y = -1;
    shape(tool->MasterViewer(), 0)->GetPos(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(cell(4, 0), "10.400");
    GCPDataEx p;
    ASSERT_EQ(tool->GetGCPDataEx(p, 0), 1);
    EXPECT_DOUBLE_EQ(p.fileX, 10.4);
    typeInto(4, 0, "12");
    shape(tool->MasterViewer(), 0)->GetPos(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 20);
    ASSERT_EQ(tool->GetGCPDataEx(p, 0), 1);
    EXPECT_DOUBLE_EQ(p.fileX, 12);
    // The slave cells move the slave shape.
    typeInto(7, 0, "40");
    shape(tool->SlaveViewer(), 0)->GetPos(&x, &y);
    EXPECT_EQ(y, 40);
}

TEST_F(CoregToolTest, LoadedBlocksGoInFileOrderAllActiveAndFarCoordinatesShowBlank) {
    openReady();
    // Section numbers 5 and 2 are out of order on purpose: rows follow the order in the file. All
    // flags are written as 0, yet both rows must show the active mark. The single slave record
    // joins the first master record.
    const std::string text = block("[record 5]", kMasterKeys, "five", 0, 3, 4) +
                             block("[record 2]", kMasterKeys, "two", 0, 1e16, 6) +
                             block("[recMap 1]", kSlaveKeys, "s1", 0, 8, 9);
    ASSERT_EQ(tool->LoadNewFile(tieFile(text).c_str()), 1);
    ASSERT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(cell(1, 0), "s1");  // a complete pair shows its slave point
    EXPECT_EQ(cell(1, 1), "two");
    EXPECT_EQ(cell(2, 0), "v");
    EXPECT_EQ(cell(2, 1), "v");
    EXPECT_EQ(cell(4, 0), "3.000");
    EXPECT_EQ(cell(6, 0), "8.000");
    // Two kinds of empty cell: a coordinate that exists but is too large to show (1e16) gives one
    // space, a side without a point gives an empty string.
    EXPECT_EQ(cell(4, 1), " ");
    EXPECT_EQ(cell(6, 1), "");
    EXPECT_STREQ(tool->TiePointFile().GetString(), dir.File("pairs.gcp").c_str());
}

TEST_F(CoregToolTest, PlainControlPointFileLoadsAsMasterPointsOnly) {
    openReady();
    // Control points with ground coordinates use the same "[record n]" sections but have no
    // "[recMap n]" part, so only the master side is filled.
    const std::string text =
        "[record 1]\r\nname = 'a'\r\nactive = '1'\r\ncolor = '(255, 0, 0)'\r\nfileX = '12'\r\nfileY = '14'\r\n"
        "longitude = '30.5'\r\nlatitude = '50.25'\r\nheight = '0'\r\n\r\n";
    ASSERT_EQ(tool->LoadNewFile(tieFile(text).c_str()), 1);
    EXPECT_EQ(tool->GetNumGCP(), 1);
    EXPECT_EQ(shapes(tool->MasterViewer()), 1);
    EXPECT_EQ(shapes(tool->SlaveViewer()), 0);
    EXPECT_EQ(cell(4, 0), "12.000");
    // A missing file changes nothing.
    EXPECT_EQ(tool->LoadNewFile(dir.File("none.gcp").c_str()), 0);
    EXPECT_EQ(tool->GetNumGCP(), 1);
}

TEST_F(CoregToolTest, SavedFileHoldsBothSectionsAndTheTitleNamesIt) {
    openReady();
    // Two master points and one slave point, so the file must end up with two "record" sections
    // and a single "recMap" one.
    click(IDC_ADD);
    click(IDC_ADD);
    click(IDC_ADD_SLAVE);
    const std::string path = dir.File("saved.gcp");
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) {
        // The hook also checks that the dialog was opened for saving; the chosen path is then
        // handed back as if the user had picked it.
        EXPECT_FALSE(r.open);
        r.chosen = {path};
        return static_cast<INT_PTR>(IDOK);
    });
    click(IDC_SAVE);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t r1 = text.find("[record 1]\r\n"), r2 = text.find("[record 2]\r\n"), m1 = text.find("[recMap 1]\r\n");
    ASSERT_NE(r1, std::string::npos) << text;
    ASSERT_NE(r2, std::string::npos);
    ASSERT_NE(m1, std::string::npos);
    EXPECT_LT(r2, m1);
    EXPECT_EQ(text.find("[recMap 2]"), std::string::npos);
    // Searching from m1 limits the check to the slave section: ground values are written there
    // too, as zeros, and height is the last key before the blank line.
    EXPECT_NE(text.find("height = '0'\r\n\r\n", m1), std::string::npos);
    EXPECT_NE(text.find("longitude = '0'\r\nlatitude = '0'\r\n", m1), std::string::npos);
    EXPECT_NE(text.find("fileX = '100.000000'"), std::string::npos) << text;
    // A non-empty result string becomes the full path, and heads the title.
    EXPECT_STREQ(result.GetString(), path.c_str());
    const std::string title = tool->GetWindowText().str();
    EXPECT_EQ(title.rfind(path + " ( ", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - 13), " ). saved.gcp");
    // It reads back as it was written.
    GCPDataEx before;
    ASSERT_EQ(tool->GetGCPDataEx(before, 0), 1);
    ASSERT_EQ(tool->LoadNewFile(path.c_str()), 1);
    EXPECT_EQ(tool->GetNumGCP(), 2);
    GCPDataEx after;
    ASSERT_EQ(tool->GetGCPDataEx(after, 0), 1);
    // Exact equality holds only if the saved six decimals lose nothing of the position the point
    // had.
    EXPECT_EQ(after.fileX, before.fileX);
    EXPECT_EQ(after.fXMap, before.fXMap);
    // Closing leaves the tie-point file in the result string.
    tool->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_STREQ(result.GetString(), path.c_str());
    // Closing clears the points too, though the tool object itself still exists and can be asked.
    EXPECT_EQ(tool->GetNumGCP(), 0);
}

// Runs three inputs through one open dialog: the first is accepted, the other two are refused with
// a message. A refusal must leave no trace: no notification to the owner, the transform unchanged,
// the fit columns blank.
TEST_F(CoregToolTest, CoregistrationRunsOnlyAfterAnAcceptedFit) {
    struct Case {
        const char* what;
        std::vector<Pair> pairs;
        double maxI;
        const char* refusal;  // null: accepted
    };
    std::vector<Pair> equalSlave = goodPairs();
    // Pair 3 takes the slave position of pair 1, (150, 17.98), while their master positions stay
    // different.
    equalSlave[3].sx = equalSlave[1].sx;
    equalSlave[3].sy = equalSlave[1].sy;
    // The limit is compared with the 1-based column. The largest master x is 180, so 181 is
    // checked: a limit of 181 just admits it, 180.5 does not.
    const Case cases[] = {
        {"master column + 1 at the limit", goodPairs(), 181, nullptr},
        {"master column + 1 beyond the limit", goodPairs(), 180.5, "Error !: Too large file coordinates in X"},
        {"two pairs share a slave position", equalSlave, 1000, "Error !: Input points have equal coordinates"},
    };
    openReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tool and one owner, so everything an earlier case may have left is
        // reset first. The identity transform serves as a marker: if a11 is still 1 after a
        // refusal, nothing was written to it.
        boxes.clear();
        owner.fitted = owner.done = 0;
        rectif.m_affine = TransformMatrix{1, 0, 0, 1, 0, 0};
        corners = Kadr_Corners_Struct{};
        rectif.SetMaxI(c.maxI);
        ASSERT_EQ(tool->LoadNewFile(tieFile(pairsFile(c.pairs)).c_str()), 1);
        click(IDC_COREG);
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.refusal);
            // Waits a little so that a notification posted by mistake would be counted.
            plat::ui::ProcessEvents(200);
            EXPECT_EQ(owner.fitted, 0);
            EXPECT_EQ(owner.done, 0);
            EXPECT_EQ(rectif.m_affine.a11, 1);
            EXPECT_EQ(cell(8, 0).find_first_not_of(' '), std::string::npos);
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return owner.done > 0; })) << (boxes.empty() ? "" : boxes[0]);
        EXPECT_EQ(owner.fitted, 1);
        EXPECT_EQ(owner.done, 1);
        EXPECT_TRUE(boxes.empty());
        // The pairs went in 1-based, master as file side.
        EXPECT_EQ(rectif.m_count, 5);
        // Index 1 is the second pair: master x 180 becomes 181, slave x 150 becomes 151.
        EXPECT_EQ(rectif.i[1], 181);
        EXPECT_DOUBLE_EQ(rectif.x[1], c.pairs[1].sx + 1);
        // Slave corner (W, H) in the master image, and the transform inverted from the fit.
        // Slave corners (1, 1) and (W, H) in the master image, limited to it.
        EXPECT_NEAR(corners.c[0], std::clamp(rectif.GetFileY(1, 1), 0.0, 199.0), 1e-9);
        EXPECT_NEAR(corners.c[6], std::clamp(rectif.GetFileY(180, 140), 0.0, 199.0), 1e-9);
        EXPECT_NEAR(corners.c[7], std::clamp(rectif.GetFileX(180, 140), 0.0, 149.0), 1e-9);
        // The exact inverse term is 0.85 / (0.8 * 0.85 + 0.05 * 0.039), about 1.246, which lies
        // within 0.05 of 1.25.
        EXPECT_NEAR(rectif.m_affine.a11, 1 / 0.8, 0.05);
        // Row 4 is the last of the five pairs, so the fit columns were filled down to the end.
        EXPECT_FALSE(cell(8, 4).empty());
        EXPECT_FALSE(cell(10, 4).empty());
        CString summary;
        tool->GetDlgItemText(IDC_SUMMARY, summary);
        EXPECT_EQ(summary.str().rfind("transformations of the 1st-order  XR = ", 0), 0u) << summary.str();
    }
}

TEST_F(CoregToolTest, FailedMasterImageLeavesTheSlaveUnopenedAndTheToolOpen) {
    open(true, dir.File("missing.rdp"));
    // The tool drops its pointer to a master frame whose image could not be opened; the slave
    // frame stays, but without an image.
    ASSERT_TRUE(WaitFor([this] { return tool->MasterViewer() == nullptr; }))
        << "the master frame stays";
    plat::ui::ProcessEvents(100);
    ASSERT_NE(tool->SlaveViewer(), nullptr);
    EXPECT_EQ(tool->SlaveViewer()->GetNumView(), 0);
    EXPECT_TRUE(tool->IsWindowVisible());
    EXPECT_FALSE(boxes.empty());
    // Nothing is added on the missing side.
    click(IDC_ADD);
    EXPECT_EQ(tool->GetNumGCP(), 0);
}

TEST_F(CoregToolTest, ClosingTheMasterFrameClosesTheSlaveFrameAndTheTool) {
    openReady();
    click(IDC_ADD);
    click(IDC_ADD_SLAVE);
    // The handle is kept because the viewer pointer becomes null once the frame closes.
    const HWND slaveWnd = tool->SlaveViewer()->GetSafeHwnd();
    tool->MasterViewer()->DestroyWindow();
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(slaveWnd); }));
    EXPECT_EQ(tool->MasterViewer(), nullptr);
    EXPECT_EQ(tool->SlaveViewer(), nullptr);
    EXPECT_EQ(tool->GetNumGCP(), 0);
    EXPECT_FALSE(tool->IsWindowVisible());
}

// The slave frame's image window drops its shapes (its image was closed): the tool closes, and
// leaves the shapes already deleted alone.
TEST_F(CoregToolTest, ShapesDroppedByAnImageWindowCloseTheTool) {
    openReady();
    click(IDC_ADD);
    click(IDC_ADD_SLAVE);
    click(IDC_ADD_SLAVE);
    const HWND m = tool->MasterViewer()->GetSafeHwnd(), s = tool->SlaveViewer()->GetSafeHwnd();
    // Closing the view drops the shapes at once, while the tool closes later, when events are
    // handled. That is why the shapes are checked first and the windows waited for.
    tool->SlaveViewer()->CloseView(0);
    ASSERT_EQ(shapes(tool->SlaveViewer()), 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(m) && !::IsWindow(s); }));
    EXPECT_EQ(tool->GetNumGCP(), 0);
    EXPECT_FALSE(tool->IsWindowVisible());
}

TEST_F(CoregToolTest, ClosingTheToolRemovesItsShapesAndBothFrames) {
    openReady();
    click(IDC_ADD);
    click(IDC_ADD_SLAVE);
    // Taken before the close, as the viewers can no longer be asked for their handles afterwards.
    const HWND m = tool->MasterViewer()->GetSafeHwnd(), s = tool->SlaveViewer()->GetSafeHwnd();
    click(IDCANCEL);
    plat::ui::ProcessEvents(50);
    EXPECT_FALSE(::IsWindow(m));
    EXPECT_FALSE(::IsWindow(s));
    EXPECT_EQ(tool->GetNumGCP(), 0);
    EXPECT_EQ(tool->MasterViewer(), nullptr);
}

TEST_F(CoregToolTest, DisabledButtonsIgnoreTheirCommands) {
    openReady();
    // The first argument sets restrictions, the second lifts them. kNoAdd greys only the master
    // button, yet the slave add command and the Insert key must be ignored as well.
    tool->ModifyStyle(kNoAdd | kNoDelete, 0);
    EXPECT_FALSE(tool->GetDlgItem(IDC_ADD)->IsWindowEnabled());
    EXPECT_FALSE(tool->GetDlgItem(IDC_DELETE)->IsWindowEnabled());
    EXPECT_TRUE(tool->GetDlgItem(IDC_ADD_SLAVE)->IsWindowEnabled());
    tool->SendMessage(WM_COMMAND, IDC_ADD_SLAVE, 0);
    tool->SendMessage(WM_LIST_NOTIFY, VK_INSERT, 0);
    EXPECT_EQ(tool->GetNumGCP(), 0);
    // Only adding is allowed again: Insert now makes a point, while Delete is still ignored and
    // the count stays at 1.
    tool->ModifyStyle(0, kNoAdd);
    tool->SendMessage(WM_LIST_NOTIFY, VK_INSERT, 0);
    EXPECT_EQ(tool->GetNumGCP(), 1);
    tool->SendMessage(WM_LIST_NOTIFY, VK_DELETE, 0);
    EXPECT_EQ(tool->GetNumGCP(), 1);
}

TEST_F(CoregToolTest, MessageLoadsTheTieFileGivenAtConstruction) {
    const std::string path = tieFile(pairsFile({{10, 20, 15, 25}, {30, 40, 35, 45}}), "given.gcp");
    open(false, "", path.c_str());
    ASSERT_TRUE(
        WaitFor([this] { return tool->SlaveViewer() && tool->SlaveViewer()->GetNumView() == 1; }));
    // The path given to the constructor is only remembered; the points come with the message, sent
    // here once the slave image is open.
    EXPECT_EQ(tool->GetNumGCP(), 0);
    tool->SendMessage(WM_LOAD_TIE_FILE, 0, 0);
    EXPECT_EQ(tool->GetNumGCP(), 2);
    EXPECT_EQ(tool->GetWindowText().str().substr(0, path.size()), path);
    const std::string title = tool->GetWindowText().str();
    EXPECT_EQ(title.substr(title.size() - 13), " ). given.gcp");
}

// A larger window: the list takes the room, the buttons and the summary below it move down,
// Close also to the right; the window cannot get smaller than it started.
TEST_F(CoregToolTest, ResizingGrowsTheListAndKeepsTheRowBelowIt) {
    open(false);
    // Positions are taken relative to the tool's client area, so they do not depend on where the
    // window stands on the screen.
    auto rectOf = [this](int id) {
        RECT r;
        (id == IDC_LIST ? static_cast<CWnd*>(&tool->List()) : tool->GetDlgItem(id))->GetWindowRect(&r);
        tool->ScreenToClient(&r);
        return r;
    };
    const RECT list = rectOf(IDC_LIST), close = rectOf(IDCANCEL), del = rectOf(IDC_DELETE),
               summary = rectOf(IDC_SUMMARY);
    RECT w, c0, c;
    tool->GetWindowRect(&w);
    tool->GetClientRect(&c0);
    tool->MoveWindow(w.left, w.top, w.right - w.left + 60, w.bottom - w.top + 40);
    Settle();
    tool->GetClientRect(&c);
    const RECT l2 = rectOf(IDC_LIST), close2 = rectOf(IDCANCEL), del2 = rectOf(IDC_DELETE),
               summary2 = rectOf(IDC_SUMMARY);
    // The growth is measured on the client area rather than taken as 60 and 40, so the checks hold
    // for the size the window really got.
    const int dx = c.right - c0.right, dy = c.bottom - c0.bottom;
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    EXPECT_EQ(l2.left, list.left);
    EXPECT_EQ(l2.bottom - l2.top, list.bottom - list.top + dy);
    EXPECT_EQ(l2.right - l2.left, list.right - list.left + dx);
    EXPECT_EQ(close2.left, close.left + dx);
    EXPECT_EQ(close2.top, close.top + dy);
    EXPECT_EQ(del2.left, del.left);
    EXPECT_EQ(del2.top, del.top + dy);
    EXPECT_EQ(summary2.top, summary.top + dy);
    EXPECT_GT(summary2.top, l2.bottom);
    // Smaller than at the start it does not go.
    tool->MoveWindow(w.left, w.top, 100, 60);
    Settle();
    RECT small;
    tool->GetWindowRect(&small);
    EXPECT_GE(small.right - small.left, w.right - w.left);
    EXPECT_GE(small.bottom - small.top, w.bottom - w.top);
}

// The arrow keys leave the list for the neighbouring controls.
TEST_F(CoregToolTest, ArrowKeysMoveTheFocusOutOfTheList) {
    openReady();
    tool->List().SetFocus();
    // The notification is sent directly with the key code, so the test covers the tool's reaction
    // and not the list's own key handling.
    tool->SendMessage(WM_LIST_NOTIFY, VK_RIGHT, 0);
    Settle();
    EXPECT_EQ(CWnd::GetFocus(), tool->GetDlgItem(IDC_ADD));
    tool->List().SetFocus();
    tool->SendMessage(WM_LIST_NOTIFY, VK_LEFT, 0);
    Settle();
    EXPECT_EQ(CWnd::GetFocus(), tool->GetDlgItem(IDCANCEL));
    // A disabled neighbour is passed over.
    tool->ModifyStyle(kNoAdd, 0);
    tool->List().SetFocus();
    tool->SendMessage(WM_LIST_NOTIFY, VK_RIGHT, 0);
    Settle();
    EXPECT_EQ(CWnd::GetFocus(), tool->GetDlgItem(IDC_ADD_SLAVE));
}

// F1 on the add-on-master button hands the system's help file to the desktop's opener; the
// other buttons keep F1 to themselves.
TEST_F(CoregToolTest, F1OnTheAddMasterButtonOpensTheHelpFile) {
    const std::string help = dir.File("help.chm");
    std::ofstream(help) << "help";
    std::vector<std::string> opened;
    // Returning true reports the file as opened, so no help program is started. The hook refers to
    // a local list and is therefore removed at the end of the test.
    plat::ui::SetDesktopOpenHook([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // The setting lives in the user's store, outside this fixture, so the test empties it again at
    // the end.
    plat::SettingsStore::User().SetString(std::string(AppRegKey) + "\\General", "HelpFile", help);
    open(false);
    auto press = [&](int id) {
        QWidget* w = tool->GetDlgItem(id)->GetWidget();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        Settle();
    };
    press(IDC_ADD_SLAVE);
    press(IDC_DELETE);
    // Gives an opening caused by the wrong buttons time to show up before the list is checked for
    // being empty.
    plat::ui::ProcessEvents(200);
    EXPECT_TRUE(opened.empty());
    press(IDC_ADD);
    EXPECT_TRUE(WaitFor([&] { return !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], help);
    EXPECT_EQ(tool->GetSafeHwnd() != nullptr, true);
    plat::ui::SetDesktopOpenHook(nullptr);
    plat::SettingsStore::User().SetString(std::string(AppRegKey) + "\\General", "HelpFile", "");
}

// Repeats the tests below once per language. The language is set before the base SetUp creates any
// window, and put back to English only after the tool is closed, so later tests see the default
// texts.
class CoregToolLayout : public CoregToolTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        CoregToolTest::SetUp();
    }
    void TearDown() override {
        CoregToolTest::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(CoregToolLayout, TextsFitTheirControls) {
    openReady();
    ASSERT_EQ(tool->LoadNewFile(tieFile(pairsFile(goodPairs())).c_str()), 1);
    click(IDC_COREG);
    // The result is not asserted: the wait only lets the job fill the cells and the summary, so
    // that the layout is checked with real texts in place.
    WaitFor([&] { return owner.done > 0; }, 10000);
    // An empty string means that the check found nothing to report.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*tool, std::string("coreg_tool_") + GetParam()), "");
    // The two images with their points, for a person to look at.
    dialog_layout::Shot(*tool->MasterViewer(), std::string("coreg_master_") + GetParam());
    dialog_layout::Shot(*tool->SlaveViewer(), std::string("coreg_slave_") + GetParam());
}

// The tips of the add, load and save buttons, read from the Qt widgets.
TEST_P(CoregToolLayout, ButtonsCarryTheTipsOfTheirLanguage) {
    open(false);
    const bool russian = std::string(GetParam()) == "1049";
    // Expected texts for each button in both languages. The empty entries require that the delete
    // and coregister buttons have no tip.
    const struct {
        int id;
        const char *english, *russian;
    } tips[] = {
        {IDC_ADD, "Add new point on master image", "Добавить новую точку на опорном изображении"},
        {IDC_ADD_SLAVE, "Add new point on slave image", "Добавить новую точку на ведомом изображении"},
        {IDC_LOAD, "Load tie points file", "Загрузить файл соединительных точек"},
        {IDC_SAVE, "Save tie points file", "Сохранить файл соединительных точек"},
        {IDC_DELETE, "", ""},
        {IDC_COREG, "", ""},
    };
    for (const auto& t : tips) {
        CWnd* control = tool->GetDlgItem(t.id);
        ASSERT_NE(control, nullptr) << t.id;
        ASSERT_NE(control->GetWidget(), nullptr) << t.id;
        EXPECT_EQ(control->GetWidget()->toolTip().toStdString(), russian ? t.russian : t.english) << t.id;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CoregToolLayout, ::testing::Values("1033", "1049"));

// The entry point for outside modules: the self-deleting tool at the bottom left, the window
// owning the parent dialog shown, and enabled again once the tool is closed.
TEST(ModalCoregTool, OpensTheToolAndGivesTheOwnerBackOnClose) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    TempDir dir;
    const std::string m = raster(dir, "m.rdp", 64, 48), s = raster(dir, "s.rdp", 60, 40);
    CWnd owner;
    ASSERT_TRUE(owner.Create("CoregEntryOwner", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    // Static, because the dialog is given a pointer to the template.
    static const DlgTemplate parentTemplate = [] {
        DlgTemplate t;
        t.caption = "parent dialog";
        t.cx = 60;
        t.cy = 30;
        return t;
    }();
    CDialog parent(&parentTemplate, &owner);
    ASSERT_TRUE(parent.Create(&owner));
    ASSERT_EQ(parent.GetParent(), &owner);
    // Hidden and disabled beforehand, so the later checks prove that the call showed the owner and
    // that closing the tool enabled it.
    owner.ShowWindow(SW_HIDE);
    owner.EnableWindow(FALSE);
    CMathRectif rectif;
    Kadr_Corners_Struct corners{};
    int st1 = 5, st2 = 5;
    // The call returns while the tool is still open, which is why the test can go on to drive it.
    ModalCoregTool(&parent, m.c_str(), s.c_str(), "", "", nullptr, &rectif, &corners, nullptr, &st1, &st2);
    EXPECT_TRUE(owner.IsWindowVisible());
    EXPECT_EQ(st1, 0);
    // The call gives back no pointer, so the tool is found by its title, which is the bare caption
    // here.
    auto* tool = dynamic_cast<CCoregGCPTool*>(CWnd::FindWindow(nullptr, "Tie Points"));
    ASSERT_NE(tool, nullptr);
    RECT r;
    tool->GetWindowRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    ASSERT_TRUE(WaitFor([tool] {
        return tool->SlaveViewer() && tool->SlaveViewer()->GetNumView() == 1 && settled(tool->SlaveViewer());
    }));
    // The tool deletes itself when closed, so the pointer must not be used after the click; the
    // checks that follow work on these handles.
    const HWND toolWnd = tool->GetSafeHwnd(), masterWnd = tool->MasterViewer()->GetSafeHwnd();
    EXPECT_FALSE(owner.IsWindowEnabled());
    dynamic_cast<CButton*>(tool->GetDlgItem(IDCANCEL))->Click();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(toolWnd); }));
    EXPECT_FALSE(::IsWindow(masterWnd));
    EXPECT_TRUE(owner.IsWindowEnabled());
    parent.DestroyWindow();
    owner.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace

namespace {

// The self-deleting tool closed through its master frame: it goes, and so does the slave frame.
TEST(ModalCoregTool, ClosingTheMasterFrameDeletesTheTool) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    TempDir dir;
    const std::string m = raster(dir, "m.rdp", 64, 48), s = raster(dir, "s.rdp", 60, 40);
    CWnd owner;
    ASSERT_TRUE(owner.Create("CoregEntryOwner2", "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    static const DlgTemplate parentTemplate = [] {
        DlgTemplate t;
        t.caption = "parent dialog 2";
        t.cx = 60;
        t.cy = 30;
        return t;
    }();
    CDialog parent(&parentTemplate, &owner);
    ASSERT_TRUE(parent.Create(&owner));
    owner.EnableWindow(FALSE);
    CMathRectif rectif;
    // The corners and both status pointers are null here, so the tool must open and close without
    // these outputs.
    ModalCoregTool(&parent, m.c_str(), s.c_str(), "", "", nullptr, &rectif, nullptr, nullptr, nullptr, nullptr);
    auto* tool = dynamic_cast<CCoregGCPTool*>(CWnd::FindWindow(nullptr, "Tie Points"));
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(WaitFor([tool] {
        return tool->SlaveViewer() && tool->SlaveViewer()->GetNumView() == 1 && settled(tool->SlaveViewer());
    }));
    // A point on each side, so the tool has shapes to let go of while its frames are closing.
    dynamic_cast<CButton*>(tool->GetDlgItem(IDC_ADD))->Click();
    dynamic_cast<CButton*>(tool->GetDlgItem(IDC_ADD_SLAVE))->Click();
    // Both handles are read first, since the tool and its frames are gone after the master window
    // is destroyed.
    const HWND toolWnd = tool->GetSafeHwnd(), slaveWnd = tool->SlaveViewer()->GetSafeHwnd();
    tool->MasterViewer()->DestroyWindow();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(toolWnd) && !::IsWindow(slaveWnd); }));
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Lets events still under way finish before the parent dialog and its owner are destroyed, in
    // that order.
    plat::ui::ProcessEvents(50);
    parent.DestroyWindow();
    owner.DestroyWindow();
    plat::ui::SetMessageBoxHook({});
}

}  // namespace
