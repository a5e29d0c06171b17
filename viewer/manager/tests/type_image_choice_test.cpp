// The image-type dialog run modally: it ends by itself once the choice is complete and
// refuses a pair of different sizes. Files are given to the file controls as a browse would,
// then the controls' change message is posted from inside the running dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "FormatSupport.h"
#include "LoadFormats.h"
#include "RDPLayer.h"
#include "TempDir.h"
#include "TypeImageChoiseDlg.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace {

std::string makeImage(TempDir& dir, const char* name, int w, int h) {
    const std::string path = dir.File(name);
    CRDPLayer layer;
    EXPECT_NE(layer.CreateLayer(path.c_str(), w, h, 1, 0), nullptr);
    layer.CloseLayer();
    return path;
}

// Runs the steps inside the dialog once it is up.
class DrivenChoice : public CTypeImageChoiseDlg {
public:
    using CTypeImageChoiseDlg::CTypeImageChoiseDlg;
    BOOL OnInitDialog() override {
        CTypeImageChoiseDlg::OnInitDialog();
        if (steps) steps(*this);
        return TRUE;
    }
    void choose(int group, const std::string& path) {
        CInFileCtrl& c = FileControl(group);
        c.SetPathName(path.c_str());
        PostMessage(WM_INFILE_CHANGED, c.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&c));
    }
    void click(UINT id) { static_cast<CButton*>(GetDlgItem(static_cast<int>(id)))->Click(); }
    // Types text into a group's name field once the dialog runs, as the keyboard would, and
    // with done leaves the field (Enter or Tab). One name after the other, each while the
    // dialog still runs.
    void type(int group, const std::string& text, bool done = true) {
        typing.push_back({group, text, done});
        if (typing.size() == 1) PostMessage(kTypeNext, 0, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kTypeNext) {
            if (typing.empty() || !IsWindowVisible()) return 0;
            const Typed t = typing.front();
            typing.erase(typing.begin());
            CInFileCtrl& c = FileControl(t.group);
            CEdit* edit = c.NameEdit();
            edit->SetWindowText(t.text.c_str());
            if (t.done)
                c.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(edit->GetDlgCtrlID()), EN_KILLFOCUS),
                              reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
            typedNames.push_back(t.text);
            // Still running after the last name: Cancel, so that the test cannot hang.
            PostMessage(kTypeNext, 0, 0);
            if (typing.empty()) PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        }
        return CTypeImageChoiseDlg::WindowProc(message, wParam, lParam);
    }
    std::function<void(DrivenChoice&)> steps;
    static constexpr UINT kTypeNext = WM_USER + 7007;
    struct Typed {
        int group;
        std::string text;
        bool done;
    };
    std::vector<Typed> typing;
    std::vector<std::string> typedNames;  // what was typed before the dialog ended
};

struct ChoiceFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override { plat::ui::SetMessageBoxHook({}); }
    TempDir dir;
    std::vector<std::string> boxes;
};

TEST_F(ChoiceFixture, ASingleFileEndsTheDialogAtOnce) {
    const std::string a = makeImage(dir, "a.rdp", 20, 10);
    DrivenChoice dlg(nullptr, nullptr);
    dlg.steps = [&](DrivenChoice& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_TIC_TMP_FILES)->IsWindowVisible());
        d.choose(3, a);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_imageType, kTypeSingle);
    EXPECT_EQ(std::string(dlg.GetGroupPathName(3, 0)), a);
    EXPECT_EQ(dlg.IsGroupRGB(3), 0);
}

TEST_F(ChoiceFixture, APairEndsOnceBothImagesAreChosen) {
    const std::string a = makeImage(dir, "a.rdp", 20, 10);
    const std::string b = makeImage(dir, "b.rdp", 20, 10);
    DrivenChoice dlg(nullptr, nullptr);
    dlg.steps = [&](DrivenChoice& d) {
        d.click(IDC_TIC_SWIPE);
        d.click(IDC_TIC_FIRST_RGB);
        d.click(IDC_TIC_FIRST_RGB);  // on and off again
        d.choose(1, a);
        // One image alone does not end it; the second control looks in the same folder.
        plat::ui::RunOnUiThread([] {});
        d.choose(2, b);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_imageType, kTypeSwipe);
    EXPECT_EQ(std::string(dlg.GetGroupPathName(1, 0)), a);
    EXPECT_EQ(std::string(dlg.GetGroupPathName(2, 0)), b);
    EXPECT_EQ(std::string(dlg.GetGroupPathName(4, 0)), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChoiceFixture, TheFirstImageAloneMovesTheSecondControlToItsFolder) {
    const std::string a = makeImage(dir, "a.rdp", 20, 10);
    DrivenChoice dlg(nullptr, nullptr);
    CString secondFolder;
    dlg.steps = [&](DrivenChoice& d) {
        d.click(IDC_TIC_BLEND);
        d.choose(1, a);
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(dlg.FileControl(2).GetOnlyPath()), std::string(dlg.FileControl(1).GetOnlyPath()));
    EXPECT_FALSE(std::string(dlg.FileControl(2).GetOnlyPath()).empty());
}

TEST_F(ChoiceFixture, APairOfDifferentSizesIsRefused) {
    const std::string a = makeImage(dir, "a.rdp", 1000, 800);
    const std::string b = makeImage(dir, "b.rdp", 1000, 801);
    DrivenChoice dlg(nullptr, nullptr);
    dlg.steps = [&](DrivenChoice& d) {
        d.click(IDC_TIC_STEREO);
        d.choose(1, a);
        d.choose(2, b);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error! Different image pair sizes"}));
}

// Names typed into the fields: the dialog ends once their typing has ended on the files of a
// complete choice, with the open description the browse dialog would give; a name still being
// typed does not end it (not even where its beginning names a file), nor move the other
// field's folder.
TEST_F(ChoiceFixture, TypedNamesCompleteTheChoiceOnceTheyNameFiles) {
    ASSERT_TRUE(LoadFormats());
    const std::string a = makeImage(dir, "a.rdp", 20, 10);
    const std::string b = makeImage(dir, "b.rdp", 20, 10);
    const std::string longer = makeImage(dir, "a.rdp.rdp", 20, 10);  // a.rdp typed on
    {
        DrivenChoice dlg(nullptr, nullptr);
        dlg.steps = [&](DrivenChoice& d) {
            d.type(3, a.substr(0, a.size() - 1));
            d.type(3, a, false);  // still typing: its beginning names a.rdp
            d.type(3, longer);
            d.type(3, b);  // never reached: the dialog has ended
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.typedNames.size(), 3u);
        EXPECT_EQ(dlg.m_imageType, kTypeSingle);
        EXPECT_EQ(std::string(dlg.GetGroupPathName(3, 0)), longer);
        CreateViewStruct view{};
        dlg.GetGroupCreateViewStruct(&view, 3, 0);
        EXPECT_EQ(view.pFormat, &GetFormatSupport()->FSGetFormatItem(0));
    }
    {
        DrivenChoice dlg(nullptr, nullptr);
        dlg.steps = [&](DrivenChoice& d) {
            d.click(IDC_TIC_BLEND);
            d.type(2, "b.", false);  // the second field being typed
            d.type(1, a);
            d.type(2, b);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.typedNames.size(), 3u);
        EXPECT_EQ(dlg.m_imageType, kTypeBlend);
        EXPECT_EQ(std::string(dlg.GetGroupPathName(1, 0)), a);
        EXPECT_EQ(std::string(dlg.GetGroupPathName(2, 0)), b);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChoiceFixture, ModesSetTheBoxesAndLabels) {
    DrivenChoice dlg(nullptr, nullptr);
    dlg.steps = [&](DrivenChoice& d) {
        d.ShowWindow(SW_SHOW);
        const auto enabled = [&](UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != 0; };
        const auto shown = [&](UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != 0; };
        struct Case {
            UINT mode;
            bool singleRgb, pairRgb, labels;
        };
        const Case cases[] = {{IDC_TIC_SINGLE, true, false, false},
                              {IDC_TIC_BLEND, false, true, false},
                              {IDC_TIC_SWIPE, false, true, false},
                              {IDC_TIC_STEREO, false, false, false},
                              {IDC_TIC_ANAGLYPH, false, false, true}};
        for (const Case& c : cases) {
            d.click(c.mode);
            for (UINT m : {IDC_TIC_SINGLE, IDC_TIC_BLEND, IDC_TIC_SWIPE, IDC_TIC_STEREO, IDC_TIC_ANAGLYPH})
                EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(static_cast<int>(m)))->GetCheck(), m == c.mode ? 1 : 0);
            EXPECT_EQ(enabled(IDC_TIC_SINGLE_RGB), c.singleRgb) << c.mode;
            EXPECT_EQ(enabled(IDC_TIC_FIRST_RGB), c.pairRgb) << c.mode;
            EXPECT_EQ(enabled(IDC_TIC_SECOND_RGB), c.pairRgb) << c.mode;
            EXPECT_EQ(shown(IDC_TIC_DEM_LABEL), c.labels) << c.mode;
            EXPECT_EQ(shown(IDC_TIC_TEXTURE_LABEL), c.labels) << c.mode;
        }
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

class ChoiceLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { setenv("DARUR_LANG", GetParam(), 1); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(ChoiceLayout, TextsFit) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    DrivenChoice dlg(nullptr, nullptr);
    std::string faults;
    dlg.steps = [&](DrivenChoice& d) {
        d.ShowWindow(SW_SHOW);
        d.click(IDC_TIC_ANAGLYPH);
        faults = dialog_layout::CheckAndShoot(d, std::string("type_image_") + GetParam());
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    dlg.DoModal();
    EXPECT_EQ(faults, "");
}

// The first image of a blend named by typing, the second being typed.
TEST_P(ChoiceLayout, TypedNames) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    const std::string a = makeImage(dir, "first.rdp", 20, 10);
    DrivenChoice dlg(nullptr, nullptr);
    std::string faults;
    dlg.steps = [&](DrivenChoice& d) {
        d.ShowWindow(SW_SHOW);
        d.click(IDC_TIC_BLEND);
        d.FileControl(1).NameEdit()->SetWindowText(a.c_str());
        d.FileControl(2).NameEdit()->SetWindowText("sec");
        EXPECT_TRUE(d.FileControl(1).DataReady());
        faults = dialog_layout::CheckAndShoot(d, std::string("type_image_typed_") + GetParam());
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ChoiceLayout, ::testing::Values("1033", "1049"));

}  // namespace
