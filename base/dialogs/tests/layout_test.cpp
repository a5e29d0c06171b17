// Every dialog of the library laid out in both languages: each text fits its control, no
// edit field is lower than its font, no two controls cover each other.
#include <cstdlib>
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

TEST_P(DialogLayout, TagDialog) {
    const std::string path = dialogs_test::MakeRaster(dir, "img.rdp", 8, 6);
    Inspected<CTagInfoDlg> dlg(Shot("tag_info"), static_cast<CWnd*>(nullptr));
    dlg.SetPath(path.c_str());
    dlg.DoModal();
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

TEST_P(DialogLayout, FileDialogSidePanel) {
    std::string faults = "no panel";
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (r.panel) {
            dialogs_test::Pump(5);
            faults = dialog_layout::CheckAndShoot(*r.panel, Shot("file_panel"));
        }
        return IDCANCEL;
    });
    CInfoFileDialogEx dlg(1, nullptr, nullptr, 0, nullptr, nullptr, 1, "\\LayoutTest", 0);
    dlg.DoModal();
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
