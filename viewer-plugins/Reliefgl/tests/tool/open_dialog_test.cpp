// The relief open dialog driven by control id: the relief raster proved readable, the factor
// edits with and without kept proportions, the texture switches, and OK refused (Enter
// included) until the results are complete.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <deque>
#include <filesystem>

#include "DialogLayout.h"
#include "FormatSupport.h"
#include "LibAllMgr.h"
#include "Samples.h"
#include "TabImageDlg.h"
#include "plat/files.h"
#include "plat/module.h"
#include "TempDir.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"
#include "raster_fixture.h"
#include "reliefgl/frame.h"
#include "reliefgl/open_file_dlg.h"
#include "reliefgl/tool_window.h"

namespace {

using D = COpenFileDlg;

struct FileAnswers {
    std::deque<std::string> answers;
    FileAnswers() {
        CFileDialog::SetTestHook([this](CFileDialog::Request& r) -> INT_PTR {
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

class OpenDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption ? r.caption : "") + ": " + (r.text ? r.text : ""));
            return IDOK;
        });
        dem = dir.File("dem.rdp");
        WriteFloatRaster(dem, 1000, 800, [](int c, int) { return float(c % 50); });
        dlg = std::make_unique<D>();
        ASSERT_TRUE(dlg->Create(static_cast<CWnd*>(nullptr)));
    }
    void TearDown() override {
        ended = dlg->IsWindowVisible() == FALSE;
        dlg->DestroyWindow();
        plat::ui::SetMessageBoxHook({});
    }
    void ChooseRelief(const std::string& path) {
        FileAnswers files;
        files.answers = {path};
        dlg->Relief().OnButton();
        for (int i = 0; i < 5; ++i) plat::ui::ProcessEvents(2);
    }
    void Type(int id, const char* text) {
        auto* e = dlg->GetWidget()->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(e, nullptr);
        e->setText(text);
    }
    std::string Text(int id) { return dlg->GetDlgItem(id)->GetWindowText().GetString(); }
    void Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled(); }
    bool Shown(int id) { return dlg->GetDlgItem(id)->IsWindowVisible(); }
    // OK as Enter or the Open button gives it; true when the dialog ended.
    bool Ok() {
        dlg->ShowWindow(SW_SHOW);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return !dlg->IsWindowVisible();
    }
    TempDir dir;
    std::string dem;
    std::unique_ptr<D> dlg;
    std::vector<std::string> boxes;
    bool ended = false;
};

TEST_F(OpenDialog, BrowseButtonsShowTheirPictures) {
    HINSTANCE module = plat::ModuleFromAddress(reinterpret_cast<const void*>(&lib3d::Open3DViewer));
    ASSERT_NE(module, nullptr);
    const std::pair<int, unsigned> pictures[] = {
        {D::kTextureBrowse, 2763}, {D::kRedBrowse, 2760}, {D::kGreenBrowse, 2756}, {D::kBlueBrowse, 2754}};
    for (const auto& [id, picture] : pictures) {
        HICON icon = static_cast<CButton*>(dlg->GetDlgItem(id))->GetIcon();
        EXPECT_NE(icon, nullptr) << id;
        EXPECT_EQ(icon, LoadIcon(module, picture)) << id;
    }
}

TEST_F(OpenDialog, OkIsRefusedUntilAReliefWasAccepted) {
    EXPECT_FALSE(Enabled(D::kOpen));
    EXPECT_EQ(Text(D::kSizeX), "1");
    EXPECT_EQ(Text(D::kSizeText), "Width: 0    Height: 0");
    EXPECT_FALSE(Ok());  // Enter while Open is disabled
    // An unreadable file: the message, the control cleared, Open still off.
    ChooseRelief(dir.Write("bad.rdp", "not a raster"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error of file opening: The file is not correct!");
    EXPECT_FALSE(Enabled(D::kOpen));
    EXPECT_EQ(dlg->m_reliefPath, "");
    ChooseRelief(dem);
    EXPECT_TRUE(Enabled(D::kOpen));
    EXPECT_EQ(dlg->m_reliefPath, dem);
    EXPECT_EQ(Text(D::kSizeText), "Width: 1000    Height: 800");
    EXPECT_TRUE(Ok());
}

TEST_F(OpenDialog, FactorsWithKeptProportions) {
    ChooseRelief(dem);
    Type(D::kSizeX, "4");
    EXPECT_EQ(Text(D::kSizeY), "4");
    EXPECT_EQ(Text(D::kSizeText), "Width: 250    Height: 200");
    EXPECT_EQ(dlg->m_factorX, 4);
    EXPECT_EQ(dlg->m_factorY, 4);
    // 2.7 is taken as 2 and the edit rewritten.
    Type(D::kSizeX, "2.7");
    EXPECT_EQ(Text(D::kSizeX), "2");
    EXPECT_EQ(dlg->m_factorY, 2);
    // An integer part of 0 is no factor yet: nothing changes, nothing divides by it.
    Type(D::kSizeX, "0.5");
    EXPECT_EQ(dlg->m_factorX, 2);
    EXPECT_EQ(Text(D::kSizeText), "Width: 500    Height: 400");
    // 0 and leaving the edit: both back to 1.
    Type(D::kSizeX, "0");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::kSizeX, EN_KILLFOCUS), 0);
    EXPECT_EQ(Text(D::kSizeX), "1");
    EXPECT_EQ(Text(D::kSizeY), "1");
    // Without kept proportions the factors go their own ways.
    Click(D::kProportions);
    dlg->CheckDlgButton(D::kProportions, 0);
    Type(D::kSizeY, "8");
    EXPECT_EQ(Text(D::kSizeX), "1");
    EXPECT_EQ(Text(D::kSizeText), "Width: 1000    Height: 100");
    EXPECT_EQ(dlg->m_factorX, 1);
    EXPECT_EQ(dlg->m_factorY, 8);
    // Over 1000 is refused at OK with the dialog open.
    Type(D::kSizeX, "1001");
    EXPECT_FALSE(Ok());
    EXPECT_FALSE(boxes.empty());
}

TEST_F(OpenDialog, LeavingAFactorBeforeAnyReliefResetsIt) {
    Type(D::kSizeX, "7");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::kSizeX, EN_KILLFOCUS), 0);
    EXPECT_EQ(Text(D::kSizeX), "1");
    EXPECT_EQ(dlg->m_factorX, 1);
}

TEST_F(OpenDialog, TextureSwitchesAndTheirPaths) {
    ChooseRelief(dem);
    EXPECT_FALSE(Enabled(D::kRgb));
    EXPECT_FALSE(Enabled(D::kTexturePath));
    dlg->CheckDlgButton(D::kTextureOn, 1);
    Click(D::kTextureOn);
    EXPECT_TRUE(Enabled(D::kRgb));
    EXPECT_TRUE(Enabled(D::kTextureBrowse));
    // Texture on without its file: OK is refused.
    EXPECT_FALSE(Ok());
    // Three files: the red, green and blue rows replace the texture row.
    dlg->CheckDlgButton(D::kRgb, 1);
    Click(D::kRgb);
    dlg->ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg->m_singleFile, 0);
    EXPECT_TRUE(Shown(D::kRedPath));
    EXPECT_TRUE(Shown(D::kBlueBrowse));
    EXPECT_FALSE(Shown(D::kTexturePath));
    // Texture off while RGB is ticked: back to one file, RGB unticked and off.
    dlg->CheckDlgButton(D::kTextureOn, 0);
    Click(D::kTextureOn);
    EXPECT_EQ(dlg->m_singleFile, 1);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(D::kRgb));
    EXPECT_FALSE(Enabled(D::kRgb));
    EXPECT_TRUE(Shown(D::kTexturePath));
    EXPECT_FALSE(Shown(D::kRedPath));
    EXPECT_TRUE(Ok());  // the texture is off: the relief suffices
}

TEST_F(OpenDialog, TextureBrowseWithoutAKnownFormatGivesNoPath) {
    // No format of the registry recognises the file here: the path stays empty.
    dlg->CheckDlgButton(D::kTextureOn, 1);
    Click(D::kTextureOn);
    FileAnswers files;
    files.answers = {dem};
    Click(D::kTextureBrowse);
    EXPECT_EQ(dlg->m_texturePath, "");
    EXPECT_EQ(Text(D::kTexturePath), "");
}

// The relief name typed into its field: the relief is the file while the text names a readable
// raster, and Open follows it; nothing is said while the user types.
TEST_F(OpenDialog, ATypedReliefNameIsTakenWhileItNamesAReadableRaster) {
    auto* edit = static_cast<QLineEdit*>(dlg->Relief().NameEdit()->GetWidget());
    EXPECT_FALSE(edit->isReadOnly());
    const std::string bad = dir.Write("bad.rdp", "not a raster");
    const struct {
        std::string typed;
        bool open;
        std::string relief;
        const char* size;
    } steps[] = {
        {dem.substr(0, dem.size() - 1), false, "", "Width: 0    Height: 0"},
        {dem, true, dem, "Width: 1000    Height: 800"},
        {bad, false, "", "Width: 0    Height: 0"},
        {dir.File("missing.rdp"), false, "", "Width: 0    Height: 0"},
        {dem, true, dem, "Width: 1000    Height: 800"},
    };
    for (const auto& st : steps) {
        edit->setText(QString::fromStdString(st.typed));
        EXPECT_EQ(Enabled(D::kOpen), st.open) << st.typed;
        EXPECT_EQ(dlg->m_reliefPath, st.relief) << st.typed;
        EXPECT_EQ(Text(D::kSizeText), st.size) << st.typed;
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    Type(D::kSizeX, "4");  // the factors work on a typed relief
    EXPECT_EQ(Text(D::kSizeText), "Width: 250    Height: 200");
    EXPECT_TRUE(Ok());
    EXPECT_EQ(dlg->m_reliefPath, dem);
    EXPECT_EQ(dlg->m_factorX, 4);
}

// Texture names typed into their fields are taken (as magnitudes) and proved at OK.
TEST_F(OpenDialog, TypedTextureNamesAreProvedAtOk) {
    ChooseRelief(dem);
    dlg->CheckDlgButton(D::kTextureOn, 1);
    Click(D::kTextureOn);
    dlg->m_component = 1;
    Type(D::kTexturePath, dir.File("missing.rdp").c_str());
    EXPECT_EQ(dlg->m_texturePath, dir.File("missing.rdp"));
    EXPECT_EQ(dlg->m_component, 0);
    EXPECT_FALSE(Ok());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error of file opening: The file is not correct!");
    Type(D::kTexturePath, dem.c_str());
    EXPECT_TRUE(Ok());
    EXPECT_EQ(dlg->m_texturePath, dem);
    // Three files: each of them is proved.
    dlg->ShowWindow(SW_SHOW);
    dlg->CheckDlgButton(D::kRgb, 1);
    Click(D::kRgb);
    Type(D::kRedPath, dem.c_str());
    Type(D::kGreenPath, dem.c_str());
    Type(D::kBluePath, dir.Write("blue.rdp", "not a raster").c_str());
    EXPECT_FALSE(Ok());
    EXPECT_EQ(boxes.size(), 2u);
    Type(D::kBluePath, dem.c_str());
    EXPECT_TRUE(Ok());
    EXPECT_EQ(dlg->m_bluePath, dem);
}

// The same window in each interface language.
class OpenDialogInLanguage : public OpenDialog, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        OpenDialog::SetUp();
    }
    void TearDown() override {
        OpenDialog::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(OpenDialogInLanguage, Layout) {
    ChooseRelief(dem);
    dlg->ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, std::string("relief_open_") + GetParam()), "");
    // The relief file's folder line lies inside its group, below the frame's top line.
    EXPECT_EQ(dialog_layout::FrameLineFaults(*dlg, D::kRelief), "");
    dlg->CheckDlgButton(D::kTextureOn, 1);
    Click(D::kTextureOn);
    dlg->CheckDlgButton(D::kRgb, 1);
    Click(D::kRgb);
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, std::string("relief_open_rgb_") + GetParam()), "");
    // A relief named by typing: the field shows the name, the line below its type and size.
    D typed;
    ASSERT_TRUE(typed.Create(static_cast<CWnd*>(nullptr)));
    typed.ShowWindow(SW_SHOW);
    typed.Relief().NameEdit()->SetWindowText(dem.c_str());
    plat::ui::ProcessEvents();
    EXPECT_TRUE(typed.GetDlgItem(D::kOpen)->IsWindowEnabled());
    EXPECT_EQ(dialog_layout::CheckAndShoot(typed, std::string("relief_open_typed_") + GetParam()), "");
    typed.DestroyWindow();
}
INSTANTIATE_TEST_SUITE_P(BothLanguages, OpenDialogInLanguage, ::testing::Values("1033", "1049"));

// The format registry of this process from the module folder of the tool, made once.
bool LoadFormats() {
    static const bool done = [] {
        HINSTANCE self = plat::ModuleFromAddress(reinterpret_cast<const void*>(&ReliefHelpFile));
        if (!self) return false;
        const std::string current = plat::CurrentFolder();
        GetLibAllMgr()->LoadLibrarysFrom(std::filesystem::path(self->Path()).parent_path().string());
        plat::SetCurrentFolder(current);
        GetFormatSupport()->Init();
        return true;
    }();
    return done;
}

// With the formats loaded: the texture file is recognised through the file dialog, and the
// component chosen on its Mode page becomes the texture's component code.
class OpenDialogWithFormats : public OpenDialog {
protected:
    static void SetUpTestSuite() {
        OpenDialog::SetUpTestSuite();
        ASSERT_TRUE(LoadFormats());
    }
    // Browses for the texture: the cursor on path, then the Mode page's radio (0: none) clicked
    // as the user would, then the file accepted.
    void BrowseTexture(const std::string& path, int modeRadio) {
        CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
            if (r.select) r.select(path, r.chosenFilter);
            for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents(2);
            if (modeRadio) {
                QWidget* panel = r.panel ? r.panel->GetWidget() : nullptr;
                auto* radio = panel ? panel->findChild<QAbstractButton*>(QString::number(modeRadio))
                                    : nullptr;
                EXPECT_NE(radio, nullptr) << modeRadio;
                if (radio) {
                    EXPECT_TRUE(radio->isEnabled()) << modeRadio;
                    radio->click();
                }
            }
            r.chosen = {path};
            return IDOK;
        });
        Click(D::kTextureBrowse);
        CFileDialog::SetTestHook({});
    }
};

TEST_F(OpenDialogWithFormats, GeotiffAndInternalTexturesAndTheirComponents) {
    TempDir files;
    const std::string complex = files.File("complex.rdp");
    WriteComplexRaster(complex, 40, 30);
    const std::string tif = SamplePath("geotiff/byte.tif");
    const bool haveTif = std::filesystem::exists(tif);
    const struct {
        std::string path;
        int radio;
        int component;
        bool taken;
    } cases[] = {
        {dem, 0, 0, true},
        {complex, IDC_MODE_PHASE, 1, true},
        {complex, IDC_MODE_REAL, 2, true},
        {complex, IDC_MODE_IMAGINARY, 3, true},
        {complex, IDC_MODE_AMPLITUDE, 0, true},
        // A GeoTIFF is an import source, not a format that opens at level 1: no record, no path.
        {haveTif ? tif : std::string(), 0, -1, false},
    };
    // The registry is built once per process: after a test that built it without the formats
    // (a whole-binary run) there is nothing to recognise. ctest runs each test alone.
    if (GetFormatSupport()->FSGetNumFormat() == 0) GTEST_SKIP() << "format registry built empty";
    ASSERT_GE(GetFormatSupport()->FSGetNumFormat(), 2);  // the internal format and GeoTIFF
    ChooseRelief(dem);
    dlg->CheckDlgButton(D::kTextureOn, 1);
    Click(D::kTextureOn);
    for (const auto& c : cases) {
        if (c.path.empty()) continue;
        SCOPED_TRACE(c.path + " " + std::to_string(c.radio));
        dlg->m_texturePath.clear();
        dlg->m_component = -1;
        BrowseTexture(c.path, c.radio);
        EXPECT_EQ(dlg->m_texturePath, c.taken ? c.path : "");
        EXPECT_EQ(Text(D::kTexturePath), c.taken ? c.path : "");
        EXPECT_EQ(dlg->m_component, c.component);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    if (!haveTif) GTEST_SKIP() << "sample missing: " << tif;
}

}  // namespace
