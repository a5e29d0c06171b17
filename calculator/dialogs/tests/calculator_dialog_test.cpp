// The calculator window driven offscreen by control id: the input list (adding, the limit of
// ten, deleting and renumbering, the reference size), the output type and component lists,
// the size question of a run without inputs, the settings it keeps, whole runs through the
// worker on rasters written here, the result button and the tool registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ArifmometrDlg.h"
#include "CalculationJob.h"
#include "DialogLayout.h"
#include "FileDialogSettings.h"
#include "FileLayer.h"
#include "LibAllMgr.h"
#include "ModuleRegistry.h"
#include "ResultViewer.h"
#include "plat/files.h"
#include "ScopedEnv.h"
#include "SelectSizeDlg.h"
#include "TempDir.h"
#include "ThreadList.h"
#include "plat/module.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/desktop.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

// The test program stands in for the viewer library: it records the records it is given.
namespace {
// Drives the real dialog through command messages and widgets, with hooks answering its file
// dialogs and message boxes. By default the fixture installs a starter that only collects jobs, so
// most tests inspect what a run would hand over; two tests remove it and let the worker compute.
// Objects that set a hook remove it in their destructor, and the fixture clears the stored
// settings before each test. The viewer function defined here fills g_viewed, which a test clears
// before it relies on it.
std::vector<std::string> g_viewed;
}
// C linkage keeps the symbol name plain, so the search by name finds it. Like the real viewer it
// receives ownership of the record and deletes it, after checking that the fields other than the
// path have their default values.
extern "C" void ViewResultFunction(void* record) {
    auto* r = static_cast<calcview::ViewResultParam*>(record);
    g_viewed.push_back(r->path.GetString());
    EXPECT_EQ(r->parent, nullptr);
    EXPECT_EQ(r->viewerId, 0);
    EXPECT_EQ(r->phaseOption, 0);
    EXPECT_FLOAT_EQ(r->stretchParameter, 2.0f);
    EXPECT_EQ(r->stretchMode, 0);
    EXPECT_EQ(r->rect, nullptr);
    delete r;
}

namespace {

namespace fs = std::filesystem;
using D = CArifmometrDlg;

// Records the text and caption of each message box and answers with the default button, so no box
// waits for a user. The hook holds a pointer to this object, which is why the destructor must take
// it out.
struct BoxRecorder {
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    BoxRecorder() {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text ? r.text : "");
            captions.push_back(r.caption ? r.caption : "");
            return plat::ui::DefaultMessageBoxAnswer(r.type);
        });
    }
    ~BoxRecorder() { plat::ui::SetMessageBoxHook({}); }
};

// Answers the file dialogs in turn: a path chooses it, an empty text cancels.
struct FileAnswers {
    std::deque<std::string> answers;
    int asked = 0;
    std::vector<std::string> initialNames;
    FileAnswers() {
        // There is one hook for the whole class, so a second FileAnswers would replace the first.
        // Running out of answers cancels the dialog, and asked also counts those calls.
        CFileDialog::SetTestHook([this](CFileDialog::Request& r) -> INT_PTR {
            ++asked;
            // Keeps the name the dialog started with, which shows whether a line chosen again
            // begins at its own file.
            initialNames.push_back(r.fileName);
            if (answers.empty()) return IDCANCEL;
            const std::string a = answers.front();
            answers.pop_front();
            if (a.empty()) return IDCANCEL;
            r.chosen = {a};
            return IDOK;
        });
    }
    ~FileAnswers() { CFileDialog::SetTestHook({}); }
};

// Works the next modal dialog through its widgets once it is up.
void OnNextModal(std::function<void(QDialog&)> steps) {
    // A modal dialog keeps the test inside its own event loop, so the steps have to be prepared
    // before the click that opens it. The timer looks every 20 ms until a visible modal dialog is
    // there.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // Stopped before the steps run: a step may process events itself, and another timeout
        // would start the steps a second time.
        timer->stop();
        timer->deleteLater();
        steps(*d);
    });
    timer->start(20);
}

// Widgets carry their control id as object name, in decimal: id 3501 is found as "3501". The
// result is null when there is no such child of type W.
template <class W>
W* Child(QWidget& parent, int id) {
    return parent.findChild<W*>(QString::number(id));
}

// Writes a one-band raster of type 7, 32-bit float, calling value with the column first and the
// row second. It returns void because ASSERT macros need that; a failed ASSERT leaves this helper
// but not the test that called it.
void WriteFloatRaster(const std::string& path, int width, int height,
                      const std::function<float(int, int)>& value) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), width, height, 7, 273, 0), 1) << path;
    std::vector<float> row(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) row[c] = value(c, r);
        ASSERT_GT(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, r, width, 0), 0);
    }
    layer.Close();
}

// The pixel in column c and row r is at index r * width + c of the result. The checks are EXPECT
// because a function that returns a value cannot use ASSERT.
std::vector<float> ReadFloatRaster(const std::string& path, int& width, int& height) {
    CFileLayer layer;
    EXPECT_EQ(layer.Open(path.c_str(), 272, 0, 0x80000000), 1) << path;
    EXPECT_EQ(layer.Type(), 7);
    width = layer.Width();
    height = layer.Height();
    std::vector<float> all(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r) layer.ReadRow(all.data() + r * width, 0, r, width);
    layer.Close();
    return all;
}

// Handles window messages until the thread list is empty (or 20 s have passed).
bool WaitForWorkers() {
    // A steady clock keeps the limit at 20 seconds even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        plat::ui::ProcessEvents(10);
        if (GetThreadList()->GetCount() == 0) {
            // An empty thread list means the workers are gone, but messages they posted may still
            // be waiting. These extra rounds let the progress window handle them before a test
            // looks at it.
            for (int i = 0; i < 10; ++i) plat::ui::ProcessEvents(5);
            return true;
        }
    }
    return false;
}

std::vector<CalculationJob*> g_jobs;
std::vector<char*> g_requests;
// Stands in for the worker. It takes over both pointers and computes nothing, so the job can be
// examined after the click; TearDown frees them. Requests are stored even when null, which keeps
// the two lists at equal indexes.
void Keep(CalculationJob* job, char* request) {
    g_jobs.push_back(job);
    g_requests.push_back(request);
}

class CalculatorDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        // Without this, the expression and size stored by an earlier test would appear in the next
        // one.
        plat::SettingsStore::User().DeleteKey(SettingsKeyPath("\\Arifmometr").GetString());
        D::SetStarter(Keep);
        small = dir.File("small.rdp");
        // The pixel value shows its place: the first row holds 0, 1, 2 and the second 10, 11, 12.
        WriteFloatRaster(small, 3, 2, [](int c, int r) { return float(c + 10 * r); });
    }
    void TearDown() override {
        D::SetStarter(nullptr);
        for (CalculationJob* j : g_jobs) delete j;
        // The request is raw storage from operator new, so it is returned the same way and not
        // with delete[].
        for (char* r : g_requests) ::operator delete(r);
        g_jobs.clear();
        g_requests.clear();
        // The window goes first, the dialog object afterwards with the unique_ptr. A test that has
        // already destroyed its window comes through here as well.
        if (dlg) dlg->DestroyWindow();
    }
    D& Open() {
        // Assigning a new dialog deletes the previous object, so a test that opens several
        // destroys the old window before calling this again.
        dlg = std::make_unique<D>();
        EXPECT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
        return *dlg;
    }
    // Sends the notification straight to the dialog without going through the button widget. A
    // modal dialog opened by the command runs inside this call.
    static void Click(CWnd& d, int id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static CListBox& Inputs(CWnd& d) { return *static_cast<CListBox*>(d.GetDlgItem(D::kInputs)); }
    static CComboBox& Combo(CWnd& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }
    static std::vector<std::string> Lines(CWnd& d) {
        std::vector<std::string> out;
        for (int i = 0; i < Inputs(d).GetCount(); ++i) {
            CString s;
            Inputs(d).GetText(i, s);
            out.push_back(s.GetString());
        }
        return out;
    }
    static std::string Text(CWnd& d, int id) { return d.GetDlgItem(id)->GetWindowText().GetString(); }
    static bool Enabled(CWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    // Sets the selection and then sends the notification a user's click would cause, so that the
    // dialog's handler runs.
    static void Select(CWnd& d, int line) {
        Inputs(d).SetCurSel(line);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kInputs, LBN_SELCHANGE), 0);
    }
    std::string Raster(const std::string& name, int width, int height) {
        const std::string path = dir.File(name);
        WriteFloatRaster(path, width, height, [](int c, int) { return float(c); });
        return path;
    }
    TempDir dir;
    std::string small;
    std::unique_ptr<D> dlg;
};

// An empty list gives code 7, item 6, as the output type, and the component list starts at item 2.
TEST_F(CalculatorDialog, OpensWithRealFloatOutputAndItsRealPart) {
    D& d = Open();
    EXPECT_EQ(d.GetWindowText(), "File Calculator");
    EXPECT_EQ(Combo(d, D::kOutputType).GetCount(), 16);
    CString type;
    Combo(d, D::kOutputType).GetLBText(Combo(d, D::kOutputType).GetCurSel(), type);
    EXPECT_EQ(type, "Float, 32 bit");
    CString component;
    Combo(d, D::kComponent).GetLBText(Combo(d, D::kComponent).GetCurSel(), component);
    EXPECT_EQ(component, "Real part");
    EXPECT_TRUE(Enabled(d, D::kComponent));
    EXPECT_FALSE(Enabled(d, D::kDelete));
    EXPECT_EQ(Text(d, D::kInfo), "Data are unavailable");
    // Each push button shows its own picture.
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&EvaluteExpression_Files));
    const std::pair<int, unsigned> pictures[] = {
        {IDOK, 3523}, {D::kHelp, 3524}, {IDCANCEL, 3525}, {D::kAdd, 3526}, {D::kDelete, 3528}};
    for (const auto& [id, picture] : pictures) {
        HICON icon = static_cast<CButton*>(d.GetDlgItem(id))->GetIcon();
        EXPECT_NE(icon, nullptr) << id;
        // Comparing handles shows that the button has exactly the picture with this number, which
        // a mere non-null check would not.
        EXPECT_EQ(icon, LoadIcon(module, "PNG", picture)) << id;
    }
    // The output type decides the component list: real codes below 9 only.
    const struct {
        // Indexes 7 and 8 are the two sides of the limit: codes 8 and 9, the last real and the
        // first complex type.
        int index;
        bool enabled;
    } cases[] = {{6, true}, {0, true}, {7, true}, {8, false}, {9, false}, {15, false}};
    for (const auto& c : cases) {
        Combo(d, D::kOutputType).SetCurSel(c.index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kOutputType, CBN_SELCHANGE), 0);
        EXPECT_EQ(Enabled(d, D::kComponent), c.enabled) << c.index;
    }
}

// Until the user picks one, the output type is the one the inputs share; inputs of several
// types give float 32 bit, or complex float 2x32 bit when one is complex. A type the user picks
// stays while inputs come and go.
TEST_F(CalculatorDialog, OutputTypeFollowsTheInputsUntilTheUserPicksOne) {
    // Makes one small raster of zeros per pixel type and reuses it when the type is asked for
    // again. The row buffer takes its size from LineSize, since the bytes per pixel differ between
    // types.
    const auto raster = [&](int type) {
        const std::string path = dir.File("t" + std::to_string(type) + ".rdp");
        if (fs::exists(path)) return path;
        CFileLayer layer;
        EXPECT_EQ(layer.Create(path.c_str(), 3, 2, type, 273, 0), 1) << type;
        std::vector<BYTE> row(static_cast<size_t>(layer.LineSize()));
        for (int r = 0; r < 2; ++r) EXPECT_GT(layer.WriteRow(row.data(), 0, r, 3, 0), 0);
        layer.Close();
        return path;
    };
    // The cases cover no input, one input, equal types, mixed real types and a real type with a
    // complex one. In {3, 1, 3} the first and last agree, so comparing only these two would
    // wrongly give 3.
    const struct {
        std::vector<int> inputs;
        int code;  // pixel type code shown
    } cases[] = {
        {{}, 7},     {{1}, 1},     {{4, 4}, 4}, {{1, 4}, 7},
        {{9}, 9},    {{14, 14}, 14}, {{7, 14}, 9}, {{3, 1, 3}, 7},
    };
    for (const auto& c : cases) {
        D& d = Open();
        FileAnswers files;
        for (const int t : c.inputs) {
            // Queued just before the click, because the file dialog is answered during the click.
            files.answers.push_back(raster(t));
            Click(d, D::kAdd);
        }
        std::string what;
        for (const int t : c.inputs) what += std::to_string(t) + " ";
        EXPECT_EQ(Combo(d, D::kOutputType).GetCurSel() + 1, c.code) << what;
        EXPECT_EQ(Enabled(d, D::kComponent), c.code < 9) << what;
        d.DestroyWindow();
    }
    // Deleting an input goes back to the type of the others.
    D& d = Open();
    FileAnswers files;
    files.answers = {raster(4), raster(9)};
    Click(d, D::kAdd);
    Click(d, D::kAdd);
    // Real type 4 together with complex type 9 gives 9. The line added last is selected, so the
    // delete below removes the complex input and type 4 is left as the shared one.
    EXPECT_EQ(Combo(d, D::kOutputType).GetCurSel() + 1, 9);
    Click(d, D::kDelete);
    EXPECT_EQ(Combo(d, D::kOutputType).GetCurSel() + 1, 4);
    // Picked by the user: inputs no longer change it.
    Combo(d, D::kOutputType).SetCurSel(7);
    // Without this message the dialog would not learn of the choice, since only its handler sets
    // m_typeChosen. Index 7 is code 8, which then stays although a complex input comes and goes.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kOutputType, CBN_SELCHANGE), 0);
    files.answers = {raster(9)};
    Click(d, D::kAdd);
    EXPECT_EQ(Combo(d, D::kOutputType).GetCurSel() + 1, 8);
    Click(d, D::kDelete);
    EXPECT_EQ(Combo(d, D::kOutputType).GetCurSel() + 1, 8);
}

TEST_F(CalculatorDialog, TenInputsAtMostNumberedInOrder) {
    D& d = Open();
    FileAnswers files;
    for (int k = 1; k <= 10; ++k) files.answers.push_back(Raster("in" + std::to_string(k) + ".rdp", 3, 2));
    // Eleven clicks for ten prepared files. Counting the file dialogs shows that the last click
    // returned before asking, and was not merely cancelled for want of an answer.
    for (int k = 0; k < 11; ++k) Click(d, D::kAdd);
    EXPECT_EQ(files.asked, 10);  // the eleventh Add does nothing
    const auto lines = Lines(d);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "File #2: in2.rdp");
    EXPECT_EQ(lines[9], "File #10: in10.rdp");
    // Index 9 is the tenth input, so the stored path and the line "File #10" are checked as a
    // pair.
    EXPECT_EQ(d.Path(9), dir.File("in10.rdp"));
    EXPECT_TRUE(Enabled(d, D::kDelete));
    EXPECT_EQ(Text(d, D::kInfo), "float, 32 bit, 3x2");
}

TEST_F(CalculatorDialog, CancelledOrRefusedFileRemovesTheNewLine) {
    D& d = Open();
    FileAnswers files;
    BoxRecorder boxes;
    // The file exists but has no image tag, so the refusal comes from ReadImageTag and not from a
    // missing file.
    const std::string notRaster = dir.Write("plain.rdp", "not a raster");
    files.answers = {"", notRaster, small};
    Click(d, D::kAdd);  // cancelled
    EXPECT_TRUE(Lines(d).empty());
    // Delete was enabled when the line was added for the choice, so this checks that cancelling
    // disabled it again.
    EXPECT_FALSE(Enabled(d, D::kDelete));
    Click(d, D::kAdd);  // no readable image tag
    EXPECT_TRUE(Lines(d).empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error of file opening !");
    EXPECT_EQ(boxes.captions[0], "File Calculator");
    Click(d, D::kAdd);
    EXPECT_EQ(Lines(d), std::vector<std::string>{"File #1: small.rdp"});
    // A line chosen again keeps its file when the new choice is refused; the dialog starts
    // from the line's file.
    files.answers = {notRaster};
    // A double click chooses a new file for the selected line. The refused text file must leave
    // both the line's text and its path as they were.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kInputs, LBN_DBLCLK), 0);
    EXPECT_EQ(files.initialNames.back(), small);
    EXPECT_EQ(Lines(d), std::vector<std::string>{"File #1: small.rdp"});
    EXPECT_EQ(d.Path(0), small);
}

TEST_F(CalculatorDialog, DeletingRenumbersTheLinesBehind) {
    D& d = Open();
    FileAnswers files;
    for (const char* n : {"a.rdp", "b.rdp", "c.rdp", "d.rdp"}) files.answers.push_back(Raster(n, 3, 2));
    for (int k = 0; k < 4; ++k) Click(d, D::kAdd);
    // Deletes from the middle, so that lines on both sides of the gap are checked: a stays as it
    // was, c and d move forward.
    Select(d, 1);
    Click(d, D::kDelete);
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"File #1: a.rdp", "File #2: c.rdp", "File #3: d.rdp"}));
    EXPECT_EQ(d.Path(1), dir.File("c.rdp"));
    EXPECT_EQ(d.Path(2), dir.File("d.rdp"));
    // The slot left behind must be empty, or the next added line would start from the old path.
    EXPECT_EQ(d.Path(3), "");
    // The selection stays at index 1, which now holds c, the line that followed the deleted one.
    EXPECT_EQ(Inputs(d).GetCurSel(), 1);
    // Deleting the last line selects the one before; the empty list has no info.
    Select(d, 2);
    Click(d, D::kDelete);
    // Index 2 was the last of three lines and no longer exists, so the selection falls back to 1.
    EXPECT_EQ(Inputs(d).GetCurSel(), 1);
    Click(d, D::kDelete);
    Click(d, D::kDelete);
    EXPECT_TRUE(Lines(d).empty());
    EXPECT_FALSE(Enabled(d, D::kDelete));
    EXPECT_EQ(Text(d, D::kInfo), "Data are unavailable");
}

// The first file is 3 by 2 and the second 4 by 2, so a difference in width alone is enough for a
// refusal.
TEST_F(CalculatorDialog, FirstFileFixesTheSize) {
    D& d = Open();
    FileAnswers files;
    BoxRecorder boxes;
    const std::string wide = Raster("wide.rdp", 4, 2);
    files.answers = {small, wide};
    Click(d, D::kAdd);
    Click(d, D::kAdd);
    EXPECT_EQ(Lines(d).size(), 1u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Dimension should be same for all input files");
    // With the list emptied, the next file sets a new reference.
    Click(d, D::kDelete);
    // The same two files in the opposite order: now the wide one sets the reference and the small
    // one is refused, which shows that the old size does not outlive the emptied list.
    files.answers = {wide, small};
    Click(d, D::kAdd);
    EXPECT_EQ(d.ReferenceWidth(), 4);
    Click(d, D::kAdd);
    EXPECT_EQ(Lines(d).size(), 1u);
    EXPECT_EQ(boxes.texts.size(), 2u);
}

// The fixture's starter keeps the jobs, so the fields can be compared one by one with what was
// entered.
TEST_F(CalculatorDialog, RunHandsOverTheJobAndKeepsTheExpression) {
    D& d = Open();
    FileAnswers files;
    files.answers = {small, small};
    Click(d, D::kAdd);
    Click(d, D::kAdd);
    // Index 6 becomes code 7 in the job, while the component's index 1 is passed on unchanged.
    Combo(d, D::kOutputType).SetCurSel(6);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kOutputType, CBN_SELCHANGE), 0);
    Combo(d, D::kComponent).SetCurSel(1);
    d.GetDlgItem(D::kExpression)->SetWindowText("#1/#2");
    d.Output().SetPathName(dir.File("out.rdp").c_str());
    BoxRecorder boxes;
    Click(d, IDOK);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(g_jobs.size(), 1u);
    const CalculationJob& job = *g_jobs[0];
    EXPECT_EQ(job.output_path, dir.File("out.rdp"));
    EXPECT_EQ(job.input_paths, (std::vector<std::string>{small, small}));
    EXPECT_EQ(job.expression, "#1/#2");
    // The size is asked for only when there are no inputs, so both values are 0 here.
    EXPECT_EQ(job.width, 0);
    EXPECT_EQ(job.height, 0);
    EXPECT_EQ(job.output_type, 7);
    EXPECT_EQ(job.complex_component, 1);
    // The viewer of this program is found: the request names the output.
    ASSERT_NE(g_requests[0], nullptr);
    EXPECT_STREQ(g_requests[0], dir.File("out.rdp").c_str());
    // A complex output passes the (disabled) component all the same.
    Combo(d, D::kOutputType).SetCurSel(9);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kOutputType, CBN_SELCHANGE), 0);
    // A second run from the same window works because OnOK leaves it open. Index 9 becomes code
    // 10, and component 1 from the first run is still passed.
    Click(d, IDOK);
    ASSERT_EQ(g_jobs.size(), 2u);
    EXPECT_EQ(g_jobs[1]->output_type, 10);
    EXPECT_EQ(g_jobs[1]->complex_component, 1);
    // A window opened later shows the expression of the last run; the window stays open.
    EXPECT_TRUE(d.IsWindowVisible() || d.GetSafeHwnd());
    // This dialog is a local object, so it must not delete itself; its window is destroyed by hand
    // before it goes out of scope. It reads the expression from the settings that the runs above
    // have stored.
    D later;
    ASSERT_TRUE(later.Create(static_cast<CWnd*>(nullptr)));
    EXPECT_EQ(Text(later, D::kExpression), "#1/#2");
    later.DestroyWindow();
}

TEST_F(CalculatorDialog, RunWithoutInputsAsksTheSizeFirst) {
    D& d = Open();
    BoxRecorder boxes;
    // Cancelled: nothing starts and no message, even without an output name.
    OnNextModal([](QDialog& q) { Child<QPushButton>(q, IDCANCEL)->click(); });
    // Returns only after the size dialog has been cancelled by the prepared steps. The output name
    // is empty too, so the missing message shows that the size question comes first.
    Click(d, IDOK);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(g_jobs.empty());
    // A zero width is refused in the size dialog, which stays open; then 3 x 2 is taken and
    // the missing output name is reported after it.
    bool refusedStayedOpen = false;
    OnNextModal([&](QDialog& q) {
        Child<QLineEdit>(q, 3501)->setText("0");
        Child<QLineEdit>(q, 3508)->setText("2");
        Child<QPushButton>(q, IDOK)->click();
        // Taken between the two clicks on the same button: the first, with width 0, must leave the
        // dialog open, and the second closes it. The message box in between is answered by the
        // recorder.
        refusedStayedOpen = q.isVisible();
        Child<QLineEdit>(q, 3501)->setText("3");
        Child<QPushButton>(q, IDOK)->click();
    });
    Click(d, IDOK);
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Enter image size !");
    // The second message shows that the accepted size did not start a run while the output name
    // was missing.
    EXPECT_EQ(boxes.texts[1], "Type the name of output file !");
    EXPECT_TRUE(g_jobs.empty());
    // The confirmed size is remembered and shown by the next size dialog.
    std::string shownWidth, shownHeight;
    d.Output().SetPathName(dir.File("size.rdp").c_str());
    OnNextModal([&](QDialog& q) {
        // Read before the button is pressed, so these are the values the dialog brought along from
        // the settings: 3 and 2, stored by the accepted dialog above although that run did not
        // start.
        shownWidth = Child<QLineEdit>(q, 3501)->text().toStdString();
        shownHeight = Child<QLineEdit>(q, 3508)->text().toStdString();
        Child<QPushButton>(q, IDOK)->click();
    });
    Click(d, IDOK);
    EXPECT_EQ(shownWidth, "3");
    EXPECT_EQ(shownHeight, "2");
    ASSERT_EQ(g_jobs.size(), 1u);
    EXPECT_EQ(g_jobs[0]->width, 3);
    EXPECT_EQ(g_jobs[0]->height, 2);
    EXPECT_TRUE(g_jobs[0]->input_paths.empty());
}

TEST_F(CalculatorDialog, RunComputesTheOutputAndOffersTheViewer) {
    // Must come before the click, because OnOK looks for the starter at the moment of the run.
    D::SetStarter(nullptr);  // the real worker
    D& d = Open();
    FileAnswers files;
    const std::string second = dir.File("second.rdp");
    // Differs from the first raster in both directions, so swapped inputs or swapped rows and
    // columns would change the result.
    WriteFloatRaster(second, 3, 2, [](int c, int r) { return float(2 * c + r + 1); });
    files.answers = {small, second};
    Click(d, D::kAdd);
    Click(d, D::kAdd);
    Combo(d, D::kOutputType).SetCurSel(6);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(D::kOutputType, CBN_SELCHANGE), 0);
    Combo(d, D::kComponent).SetCurSel(2);
    // In the expression x is the column. At column 2, row 1 the first input is 12 and the second
    // 6, so the expected value is 12 * 2 + 6 - 2 = 28.
    d.GetDlgItem(D::kExpression)->SetWindowText("#1*2+#2-x");
    const std::string out = dir.File("out.rdp");
    d.Output().SetPathName(out.c_str());
    g_viewed.clear();
    Click(d, IDOK);
    ASSERT_TRUE(WaitForWorkers());
    int w = 0, h = 0;
    const std::vector<float> got = ReadFloatRaster(out, w, h);
    // Stops the test on a wrong size, since the loop below would otherwise read beyond the
    // returned values.
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(got[r * 3 + c], float((c + 10 * r) * 2 + (2 * c + r + 1) - c)) << c << "," << r;
    // The finished progress window offers the viewer; its button opens the output.
    QPushButton* view = nullptr;
    // The progress window is a top-level window of its own, so the button with id 423 is searched
    // for in all of them. Only a visible one counts, because the button can exist while hidden.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = top->findChild<QPushButton*>("423"); b && b->isVisible()) view = b;
    ASSERT_NE(view, nullptr);
    view->click();
    // Gives the click time to reach the viewer function, which notes the path it receives.
    for (int i = 0; i < 10; ++i) plat::ui::ProcessEvents(5);
    EXPECT_EQ(g_viewed, std::vector<std::string>{out});
}

TEST_F(CalculatorDialog, FailedRunOffersNoViewerAndLeavesNoOutput) {
    D::SetStarter(nullptr);
    D& d = Open();
    // The plus has no right operand, so the expression cannot be evaluated and the run has to
    // fail.
    d.GetDlgItem(D::kExpression)->SetWindowText("x+ ");
    const std::string out = dir.File("bad.rdp");
    d.Output().SetPathName(out.c_str());
    BoxRecorder boxes;
    // There are no inputs, so the size question appears first and must be answered for the run to
    // reach the expression.
    OnNextModal([](QDialog& q) {
        Child<QLineEdit>(q, 3501)->setText("3");
        Child<QLineEdit>(q, 3508)->setText("2");
        Child<QPushButton>(q, IDOK)->click();
    });
    g_viewed.clear();
    Click(d, IDOK);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_FALSE(fs::exists(out));
    ASSERT_FALSE(boxes.texts.empty());
    // The last box is checked, so a message that came before it would not disturb the test.
    EXPECT_EQ(boxes.texts.back(), "Error in expression ");
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* b = top->findChild<QPushButton*>("423")) {
            // The button may be present in a progress window, but after a failed run it must not
            // be shown.
            EXPECT_FALSE(b->isVisible());
        }
    }
    EXPECT_TRUE(g_viewed.empty());
}

TEST_F(CalculatorDialog, EachToolCallOpensAnotherWindow) {
    // Other top-level widgets can exist already, so the total is compared with this count, whereas
    // the calculator windows are counted by title and visibility.
    const auto before = QApplication::topLevelWidgets().size();
    EvaluteExpression_Files();
    EvaluteExpression_Files();
    std::vector<QWidget*> calculators;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "File Calculator") calculators.push_back(top);
    EXPECT_EQ(calculators.size(), 2u);
    EXPECT_GE(QApplication::topLevelWidgets().size(), before + 2);
    // Close destroys each window (and its dialog object).
    for (QWidget* w : calculators) Child<QPushButton>(*w, IDCANCEL)->click();
    // Lets pending events, including deferred deletions, be handled before the windows are looked
    // for again.
    for (int i = 0; i < 5; ++i) plat::ui::ProcessEvents(5);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->windowTitle() == "File Calculator");
}

TEST(CalculatorTool, RegistersOneGeneralUtilitiesTool) {
    ASSERT_TRUE(plat::ui::EnsureApplication());  // the icons are pictures of the windowing layer
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&EvaluteExpression_Files));
    ASSERT_NE(module, nullptr);
    // Looks up the registration made during static initialisation, using the module that contains
    // the tool's entry function.
    BGlobalMapModuls* tool = BGlobalMapModuls::Find(module);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_pCount(), 1);
    EXPECT_EQ(tool->m_pEntry(0), reinterpret_cast<void*>(&EvaluteExpression_Files));
    // The tool has index 0 only, so index 1 must give null.
    EXPECT_EQ(tool->m_pEntry(1), nullptr);
    char name[64];
    EXPECT_EQ(tool->m_pInfo(0, 3, name, sizeof name), 1);
    EXPECT_STREQ(name, "File Calculator");
    // strncpy: at most length bytes, no terminator when cut.
    char cut[5] = {'x', 'x', 'x', 'x', 'x'};
    // With a length of 4 only "File" is written, so the fifth byte keeps its x. Comparing all five
    // characters shows both the cut and the missing terminator.
    EXPECT_EQ(tool->m_pInfo(0, 5, cut, 4), 1);
    EXPECT_EQ(std::string(cut, 5), "Filex");
    int32_t group = -1;
    EXPECT_EQ(tool->m_pInfo(0, 4, &group, sizeof group), 1);
    EXPECT_EQ(group, 1);
    HICON icon = nullptr;
    EXPECT_EQ(tool->m_pInfo(0, 1, &icon, sizeof icon), 1);
    EXPECT_NE(icon, nullptr);
    // Code 6 is not known and must be answered with 0. The next check uses a known code with a
    // tool index that does not exist.
    EXPECT_EQ(tool->m_pInfo(0, 6, name, sizeof name), 0);
    EXPECT_EQ(tool->m_pInfo(1, 3, name, sizeof name), 0);
}

TEST(CalculatorTool, HelpFileByLanguage) {
    // The quotes stand around the last folder name only, so this shows that they are removed from
    // inside the path.
    EXPECT_EQ(D::HelpFileFor("/opt/\"darur\"", "Eng"), "/opt/darur/Auxiliary Data/Help/Eng/calculator.html");
    EXPECT_EQ(D::HelpFileFor("/opt/darur", "Rus"), "/opt/darur/Auxiliary Data/Help/Rus/calculator.html");
}

// The Help button hands the tool's page, shipped beside the program, to the one help rule,
// which gives it to the desktop's opener.
TEST_F(CalculatorDialog, HelpButtonOpensTheToolsHelpPage) {
    char folder[4096];
    ASSERT_EQ(GetAppDir(sizeof folder, folder), 1);
    std::vector<std::string> opened;
    // The hook receives the path in place of the desktop and reports success, so no help page
    // opens during the test.
    plat::ui::SetDesktopOpenHook([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    D& d = Open();
    d.ShowWindow(SW_SHOW);
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "File Calculator") window = top;
    ASSERT_NE(window, nullptr);
    // The real widget is clicked here, unlike the other tests' messages, so its enabled state and
    // its connection to the dialog are tested too.
    QPushButton* help = Child<QPushButton>(*window, D::kHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    help->click();
    // Removed before the assertions: a failing ASSERT leaves the test at once, and the hook would
    // keep a reference to the dead local list.
    plat::ui::SetDesktopOpenHook({});
    ASSERT_EQ(opened.size(), 1u);
    // Either language is accepted, because the test does not set the interface language itself.
    EXPECT_TRUE(opened[0] == D::HelpFileFor(folder, "Eng") || opened[0] == D::HelpFileFor(folder, "Rus")) << opened[0];
    EXPECT_TRUE(plat::FileExists(opened[0])) << opened[0];
}

TEST_F(CalculatorDialog, Layout) {
    // 1033 and 1049 are the Windows language ids of English and Russian. The variable is set for
    // one pass of the loop, and the windows opened in that pass take their template from it.
    for (const char* lang : {"1033", "1049"}) {
        ScopedEnv language("DARUR_LANG", lang);
        D& d = Open();
        d.ShowWindow(SW_SHOW);
        FileAnswers files;
        files.answers = {small};
        Click(d, D::kAdd);
        d.GetDlgItem(D::kExpression)->SetWindowText("abs(#1)*2");
        // The check returns a text describing what it found, so the empty string means that
        // nothing was reported. The language in the name keeps the two passes apart.
        EXPECT_EQ(dialog_layout::CheckAndShoot(d, std::string("calculator_") + lang), "") << lang;
        // The output file's folder line lies inside its group, below the frame's top line.
        EXPECT_EQ(dialog_layout::FrameLineFaults(d, D::kOutput), "") << lang;
        CSelectSizeDlg size(&d);
        // Created modeless instead of with DoModal, so the test keeps control and can examine the
        // dialog directly.
        ASSERT_TRUE(size.Create(&d));
        size.ShowWindow(SW_SHOW);
        EXPECT_EQ(dialog_layout::CheckAndShoot(size, std::string("calculator_size_") + lang), "")
            << lang;
        // The size window is destroyed before the calculator window, its parent.
        size.DestroyWindow();
        d.DestroyWindow();
    }
}

}  // namespace
