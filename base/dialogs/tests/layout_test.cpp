// Every dialog of the library laid out in both languages: each text fits its control, no
// edit field is lower than its font, no two controls cover each other.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "DialogLayout.h"
#include "FillShapeDlg.h"
#include "InfoFileDialogEx.h"
#include "PlaneChoiseDlg.h"
#include "PreViewDlg.h"
#include "Printer.h"
#include "SaveRGBDlg.h"
#include "TabDopInfoDlg.h"
#include "TabImageDlg.h"
#include "TabPreviewDlg.h"
#include "TagInfoDlg.h"
#include "dialog_support.h"
#include "plat/ui/filedialog.h"
#include "raster_files.h"

using dialogs_test::GuiTest;
using dialogs_test::TempFolder;

namespace {

// Checks the dialog once it is initialised, then ends it.
template <typename Base>
class Inspected : public Base {
public:
    template <typename... A>
    explicit Inspected(std::string shot, A... a) : Base(a...), m_shot(std::move(shot)) {}
    BOOL OnInitDialog() override {
        Base::OnInitDialog();
        if (prepare) prepare(*this);
        dialogs_test::Pump(5);
        faults = dialog_layout::CheckAndShoot(*this, m_shot);
        if constexpr (requires(Base & b) { b.Channel(0); })
            for (int i = 0; i < 3; ++i)
                faults += dialog_layout::CheckAndShoot(this->Channel(i),
                                                       m_shot + "_channel" + std::to_string(i));
        this->EndDialog(IDCANCEL);
        return TRUE;
    }
    std::function<void(Base&)> prepare;
    std::string faults;

private:
    std::string m_shot;
};

class DialogLayout : public GuiTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { setenv("DARUR_LANG", GetParam(), 1); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
    std::string Shot(const char* dialog) const { return std::string(dialog) + "_" + GetParam(); }
    template <typename Dlg, typename... A>
    std::string Faults(const char* dialog, A... a) {
        Inspected<Dlg> dlg(Shot(dialog), a...);
        dlg.DoModal();
        return dlg.faults;
    }
    TempFolder dir;
};

TEST_P(DialogLayout, ChannelDialogs) {
    EXPECT_EQ(Faults<CPlaneChoiseDlg>("plane_open", static_cast<CWnd*>(nullptr), 1), "");
    EXPECT_EQ(Faults<CSaveRGBDlg>("save_rgb", static_cast<CWnd*>(nullptr), 0), "");
}

// Characters of a UTF-8 text.
size_t Letters(const std::string& text) {
    size_t n = 0;
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

TEST_P(DialogLayout, TagDialog) {
    const std::string path = dialogs_test::MakeRaster(dir, "img.rdp", 8, 6);
    Inspected<CTagInfoDlg> dlg(Shot("tag_info"), static_cast<CWnd*>(nullptr));
    dlg.SetPath(path.c_str());
    // The heading above the fields shows the selected tag's name: every name of the
    // dictionary must fit it (the longest shown in the picture).
    std::string names;
    dlg.prepare = [&names](CTagInfoDlg& d) {
        CTreeCtrlX& dictionary = d.Dictionary();
        const HTREEITEM root = dictionary.GetRootItem();
        ASSERT_NE(root, nullptr);
        std::string longest;
        int count = 0;
        for (HTREEITEM t = dictionary.GetChildItem(root); t; t = dictionary.GetNextSiblingItem(t)) {
            const char* name = reinterpret_cast<const char*>(dictionary.GetItemData(t));
            if (!name || !*name) continue;
            ++count;
            d.SetDlgItemText(IDC_TAGINFO_TAG_NAME, name);
            for (const std::string& f : dialog_layout::Faults(d)) names += f + "\n";
            if (Letters(name) > Letters(longest)) longest = name;
        }
        EXPECT_GT(count, 30);
        d.SetDlgItemText(IDC_TAGINFO_TAG_NAME, longest.c_str());
    };
    dlg.DoModal();
    EXPECT_EQ(names, "");
    EXPECT_EQ(dlg.faults, "");
}

TEST_P(DialogLayout, InfoPagesAndFillDialog) {
    EXPECT_EQ(Faults<CTabDopInfoDlg>("tab_dop_info", static_cast<CWnd*>(nullptr)), "");
    // The stretch limits and the deviation count share a place: a file shows one of them.
    Inspected<CTabImageDlg> image(Shot("tab_image"), static_cast<CWnd*>(nullptr));
    image.prepare = [](CTabImageDlg& d) { d.SetFile(nullptr, nullptr); };
    image.DoModal();
    EXPECT_EQ(image.faults, "");
    EXPECT_EQ(Faults<CTabPreviewDlg>("tab_preview", static_cast<CWnd*>(nullptr)), "");
    EXPECT_EQ(Faults<CFillShapeDlg>("fill_shape", static_cast<CWnd*>(nullptr)), "");
}

// The panel, and the whole dialog around it: the file list's name, size, type and date of a
// folder with a small and a larger file and a subfolder show whole beside the panel.
TEST_P(DialogLayout, FileDialogSidePanel) {
    dir.Write("small.rdp", std::string(316, 'x'));
    dir.Write("larger.rdp", std::string(44250, 'x'));
    dir.Write("scene_20251229.tif", std::string(3 << 20, 'x'));
    std::filesystem::create_directory(dir.Path() / "products");
    std::string panel = "no panel", whole;
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (r.panel) {
            dialogs_test::Pump(5);
            panel = dialog_layout::CheckAndShoot(*r.panel, Shot("file_panel"));
            EXPECT_TRUE(dialog_layout::WaitForRows(*r.panel, 4)) << "the folder is listed";
            dialogs_test::Pump(5);
            whole = dialog_layout::CheckAndShootWindow(*r.panel, Shot("file_dialog_panel"));
        }
        return IDCANCEL;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\LayoutTest", 0);
    const std::string folder = dir.Path().string();
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.DoModal();
    CFileDialog::SetTestHook({});
    EXPECT_EQ(panel, "");
    EXPECT_EQ(whole, "");
}

// A plain file dialog (no side panel) over the same folder lists it whole too.
TEST_P(DialogLayout, PlainFileDialog) {
    dir.Write("small.rdp", std::string(316, 'x'));
    dir.Write("larger.rdp", std::string(44250, 'x'));
    std::filesystem::create_directory(dir.Path() / "products");
    std::string faults = "no dialog";
    CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
        EXPECT_TRUE(dialog_layout::WaitForModalRows(3)) << "the folder is listed";
        dialogs_test::Pump(5);
        faults = dialog_layout::CheckAndShootModal(Shot("file_dialog_plain"));
        return IDCANCEL;
    });
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                    "Internal format (*.rdp)|*.rdp|All files (*.*)|*.*||");
    const std::string folder = dir.Path().string();
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(faults, "");
}

TEST_P(DialogLayout, PrintPreview) {
    CPrinter printer;
    printer.SetNumPage(3);
    printer.SetPaper(21000, 29700, {0, 0, 0, 0});
    EXPECT_EQ(Faults<CPreViewDlg>("print_preview", static_cast<CWnd*>(nullptr), &printer), "");
}

// A page of a few lines and a frame, for the sample of the page-setup dialog.
void SamplePage(CDC* dc, int, double scale, int width, int height, int x, int y, void*) {
    const auto s = [scale](double v) { return static_cast<int>(v * scale); };
    dc->Rectangle(s(x), s(-y), s(x + width), s(-y - height));
    for (int i = 1; i < 8; ++i)
        dc->FillSolidRect(s(x + 1000), s(-y - i * height / 9.0), s(width - 2000), s(400),
                          RGB(0, 0, 160));
}

TEST_P(DialogLayout, PageSetup) {
    CPrinter printer;
    printer.SetPrintFunction(SamplePage, nullptr, "doc");
    printer.SetPaper(21000, 29700, {2000, 2000, 2000, 2000});
    Inspected<CPageSetupDlg> dlg(Shot("page_setup"), &printer, static_cast<CWnd*>(nullptr));
    dlg.m_page = {21000, 29700, {2000, 2000, 2000, 2000}, DMORIENT_PORTRAIT, 9};
    dlg.DoModal();
    EXPECT_EQ(dlg.faults, "");
}

// The real file dialog with the panel beside it, for a person to look at (DARUR_SHOTS only).
TEST_P(DialogLayout, FileDialogWithItsPanelPicture) {
    if (!dialog_layout::ShootNextModal(Shot("file_dialog")))
        GTEST_SKIP() << "pictures only: set DARUR_SHOTS";
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\LayoutTest", 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogLayout, ::testing::Values("1033", "1049"));

}  // namespace
