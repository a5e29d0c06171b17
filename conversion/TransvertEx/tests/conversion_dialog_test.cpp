// The tabbed conversion dialog driven offscreen through Launch: its tabs by the caller's data,
// the tab icon rule, the subset handed to the ticked outputs, Cancel; what the Main page shows
// (picture, orientation pictograms, the preview under the subset), the table's row colours,
// the tab icons and button images; and its layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "DialogLayout.h"
#include "TransvertExDlg.h"
#include "TransvertExPages.h"
#include "TransvertExPictures.h"
#include "TablePages.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"

namespace {

// A recording output: it keeps the number of Convert calls and the last subset, so a test can tell
// a skipped output from one handed the wrong rectangle.
struct Output final : ITransvertExOutput {
    Output(std::string n, bool t) : name(std::move(n)), ticked(t) {}
    std::string Name() const override { return name; }
    bool InitiallyTicked() const override { return ticked; }
    void Convert(const CRect& subset, CMeterInfoBase*) override {
        ++converted;
        last = subset;
    }
    std::string name;
    bool ticked;
    int converted = 0;
    CRect last{0, 0, 0, 0};
};

// The steps of the running test. They must be set before a dialog is launched, since calling an
// empty std::function throws. The lambdas capture locals of the test by reference, so a set of
// steps must not run after its test has ended.
std::function<INT_PTR(CTransvertExDlg&)> g_steps;
// What the steps return ends the dialog: IDOK lets the conversion run and IDCANCEL leaves without
// one, as the tests check on Launch's result.
INT_PTR RunSteps(CTransvertExDlg& d) {
    return g_steps(d);
}

class ConversionDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // A 1000 x 500 image with one ticked and one unticked output. There is no table, XML, picture
    // or quick-look here; tests add those they need.
    void SetUp() override {
        data.name = "product.xml";
        data.width = 1000;
        data.height = 500;
        a = std::make_shared<Output>("HH", true);
        b = std::make_shared<Output>("HV", false);
        // Ownership is shared with the fixture, so a and b can still be read after Launch returns.
        data.outputs = {a, b};
        CTransvertExDlg::SetTestHook(RunSteps);
    }
    // The hook outlives the fixture. Left in place, it would run this test's lambda on a later
    // dialog, with references to dead locals.
    void TearDown() override { CTransvertExDlg::SetTestHook(nullptr); }
    CTransvertExDlg::Data data;
    std::shared_ptr<Output> a, b;
};

// The last tab takes icon 4 whatever the number of tabs, the others take their index, and the
// selected state adds 5: the last of two tabs gives 4, or 9 when selected.
TEST(ConversionTabs, IconRule) {
    EXPECT_EQ(CTransvertExDlg::TabIcon(0, 2, false), 0);
    EXPECT_EQ(CTransvertExDlg::TabIcon(1, 2, false), 4);
    EXPECT_EQ(CTransvertExDlg::TabIcon(1, 2, true), 9);
    const int four[4] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CTransvertExDlg::TabIcon(i, 4, false), four[i]);
    // Index 4 of 6 is not the last tab, so it must not take icon 4; it stops at 3.
    EXPECT_EQ(CTransvertExDlg::TabIcon(4, 6, false), 3);
}

TEST_F(ConversionDialog, TabsFollowTheData) {
    int tabs = 0;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        // The count is copied out because the dialog can only be reached while the steps run.
        tabs = d.Tabs().GetItemCount();
        EXPECT_STREQ(d.Tabs().GetItemText(0), "Main");
        EXPECT_STREQ(d.Tabs().GetItemText(tabs - 1), "Output");
        return IDCANCEL;
    };
    EXPECT_EQ(CTransvertExDlg::Launch(data, nullptr), IDCANCEL);
    // With neither table nor XML only Main and Output remain.
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(a->converted + b->converted, 0);  // nothing after Cancel
    BXMLElement root;
    ASSERT_EQ(iParseXML(BFStringA("<a><b>1</b></a>"), root), 0);
    data.table = {{"Mission", "TSX-1"}};
    // data holds a plain pointer, so root must outlive the Launch below.
    data.xml = &root;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        tabs = d.Tabs().GetItemCount();
        EXPECT_STREQ(d.Tabs().GetItemText(1), "Format table");
        EXPECT_STREQ(d.Tabs().GetItemText(2), "Format XML");
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
    // Main, Format table, Format XML and Output: the two optional tabs go between the fixed ones.
    EXPECT_EQ(tabs, 4);
}

TEST_F(ConversionDialog, TickedOutputsGetTheSubset) {
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        CPageMainDlg& m = d.Main();
        m.CheckDlgButton(CParamDlg::kSubset, 1);
        // CheckDlgButton changes the tick without notifying the page, so the click is sent by
        // hand; the page reacts to the click.
        m.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
        m.GetDlgItem(CParamDlg::kX)->SetWindowText("1200");  // clamps to 999, width 1
        m.GetDlgItem(CParamDlg::kY)->SetWindowText("100");
        return IDOK;
    };
    EXPECT_EQ(CTransvertExDlg::Launch(data, nullptr), IDOK);
    EXPECT_EQ(a->converted, 1);
    // CRect holds edges, not sizes: x 999 plus width 1 gives right 1000, and y 100 leaves a height
    // of 400, so bottom 500.
    EXPECT_EQ(a->last, CRect(999, 100, 1000, 500));
    EXPECT_EQ(b->converted, 0);  // left unticked
}

TEST_F(ConversionDialog, NoSubsetAllowedPassesTheWholeImage) {
    data.subsetAllowed = false;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        EXPECT_FALSE(d.Main().GetDlgItem(CParamDlg::kSubset)->IsWindowEnabled());
        // Row 1 of the list is the second output, "HV". It started unticked, so its conversion
        // shows that the tick at the time of OK decides, not InitiallyTicked.
        d.Outputs().List().SetCheck(1, TRUE);
        return IDOK;
    };
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(a->last, CRect(0, 0, 1000, 500));
    EXPECT_EQ(b->converted, 1);
}

// The control or page as it shows on the screen, for reading its pixels.
struct Shot {
    explicit Shot(const CWnd& w) {
        CRect r;
        w.GetClientRect(&r);
        width = r.Width();
        height = r.Height();
        ok = dc.CreateCompatibleDC(nullptr) && bitmap.CreateCompatibleBitmap(&dc, width, height);
        if (ok) {
            dc.SelectObject(&bitmap);
            // A ground colour that no test looks for, so a pixel the window left unpainted cannot
            // pass for white, black or a picture colour.
            dc.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
            // ok stays true only when the DC, the bitmap and the printing all succeeded; pixels
            // mean nothing otherwise.
            ok = w.PrintClient(&dc);
        }
    }
    // Members die in reverse order, the bitmap before the DC, so the bitmap has to be deselected
    // first: a bitmap still selected into a DC cannot be deleted properly.
    ~Shot() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    CDC dc;
    CBitmap bitmap;
    int width = 0, height = 0;
    bool ok = false;
};

// The id must belong to a static control, as the cast is unchecked. A static without a bitmap
// gives null, which the tests use to prove that a place is empty.
HBITMAP Shown(CPageMainDlg& m, int id) {
    return static_cast<CStatic*>(m.GetDlgItem(id))->GetBitmap();
}

TEST_F(ConversionDialog, PictogramsFollowTheOrientationFlags) {
    using M = CPageMainDlg;
    // One pair of flags with the pictograms it must give. Satellite and antenna each have two
    // places, and the other place must stay empty.
    struct Case {
        bool flag1, flag2;
        unsigned flight, satellite;
        int satelliteStatic, otherSatellite;
        unsigned antenna;
        int antennaStatic, otherAntenna;
    };
    // The first flag turns the flight arrow and the satellite, the second only the antenna. The
    // mixed case {true, false} tells them apart: arrow down and satellite turned, but the antenna
    // as with {false, false}.
    const Case cases[] = {
        {true, true, kArrowDown, kSatelliteTurned, M::kSatelliteUp, M::kSatelliteDown,
         kAntennaTurned, M::kAntennaRight, M::kAntennaLeft},
        {false, false, kArrowUp, kSatellite, M::kSatelliteDown, M::kSatelliteUp, kAntenna,
         M::kAntennaLeft, M::kAntennaRight},
        {true, false, kArrowDown, kSatelliteTurned, M::kSatelliteUp, M::kSatelliteDown, kAntenna,
         M::kAntennaLeft, M::kAntennaRight},
    };
    for (const Case& c : cases) {
        // Without this flag a hook that never ran would skip all the checks inside it and the test
        // would still pass.
        bool ran = false;
        g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
            ran = true;
            M& m = d.Main();
            // A missing pictogram gives null, just like an empty static, so the non-null check on
            // the flight arrow comes before the comparisons.
            const auto handle = [&](unsigned id) {
                const CBitmap* b = m.Pictogram(id);
                return b ? static_cast<HBITMAP>(b->GetSafeHandle()) : nullptr;
            };
            EXPECT_NE(handle(c.flight), nullptr);
            EXPECT_EQ(Shown(m, M::kFlight), handle(c.flight));
            EXPECT_EQ(Shown(m, c.satelliteStatic), handle(c.satellite));
            EXPECT_EQ(Shown(m, c.otherSatellite), nullptr);
            // The look arrow depends on neither flag: it points right in all three cases.
            EXPECT_EQ(Shown(m, M::kLook), handle(kLookRight));
            EXPECT_EQ(Shown(m, c.antennaStatic), handle(c.antenna));
            EXPECT_EQ(Shown(m, c.otherAntenna), nullptr);
            return IDCANCEL;
        };
        // The dialog is built here instead of through Launch, so that the flags can be set between
        // construction and DoModal.
        CTransvertExDlg dlg(data, nullptr);
        dlg.Main().SetOrientation(c.flag1, c.flag2);
        dlg.DoModal();
        EXPECT_TRUE(ran);
    }
}

TEST_F(ConversionDialog, PictogramsAreDrawnOnTheButtonFace) {
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        CPageMainDlg& m = d.Main();
        // The loop needs the pictogram ids to be consecutive from kArrowUp to kAntennaTurned; a
        // new id placed between them is checked too.
        for (unsigned id = kArrowUp; id <= kAntennaTurned; ++id) {
            const CBitmap* b = m.Pictogram(id);
            EXPECT_NE(b, nullptr) << id;
            // ASSERT_NE cannot be used in a lambda that returns a value, so the null case leaves
            // by hand before b is dereferenced.
            if (!b) return IDCANCEL;
            const CSize size = b->GetBitmapDimension();
            EXPECT_EQ(b->GetPixel(0, 0), face) << id;
            EXPECT_EQ(b->GetPixel(size.cx - 1, size.cy - 1), face) << id;
        }
        // The flight arrow is blue along its shaft, the look arrow red; the attitudes differ.
        EXPECT_EQ(m.Pictogram(kArrowUp)->GetPixel(4, 40), RGB(30, 60, 160));
        EXPECT_EQ(m.Pictogram(kLookRight)->GetPixel(30, 4), RGB(200, 30, 30));
        // Beside the shaft near the top: the head of the up arrow, the ground of the down one.
        EXPECT_EQ(m.Pictogram(kArrowUp)->GetPixel(1, 11), RGB(30, 60, 160));
        EXPECT_EQ(m.Pictogram(kArrowDown)->GetPixel(1, 11), face);
        EXPECT_EQ(m.Pictogram(kLookRight)->GetPixel(54, 1), RGB(200, 30, 30));
        EXPECT_EQ(m.Pictogram(kLookLeft)->GetPixel(54, 1), face);
        // Compares pixels, not handles, as two bitmaps have different handles even when drawn
        // alike. One differing pixel in the top left 24 x 24 is enough.
        const auto differ = [&](unsigned a, unsigned b) {
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    if (m.Pictogram(a)->GetPixel(x, y) != m.Pictogram(b)->GetPixel(x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE(differ(kSatellite, kSatelliteTurned));
        EXPECT_TRUE(differ(kAntenna, kAntennaTurned));
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
}

TEST_F(ConversionDialog, TheCallersPictureOrTheDrawnOne) {
    HBITMAP shown = nullptr;
    CSize size{0, 0}, place{0, 0};
    COLORREF corner = 0;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        CPageMainDlg& m = d.Main();
        shown = Shown(m, CPageMainDlg::kPicture);
        // FromHandle may give a temporary wrapper, so size and corner are copied out here and the
        // pointer is not kept.
        if (const auto* b = static_cast<const CBitmap*>(CGdiObject::FromHandle(shown))) {
            size = b->GetBitmapDimension();
            corner = b->GetPixel(1, 1);
        }
        CRect r;
        m.GetDlgItem(CPageMainDlg::kPicture)->GetClientRect(&r);
        place = CSize(r.Width(), r.Height());
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(size, place);  // drawn at the size of its place
    EXPECT_EQ(corner, RGB(14, 26, 58));
    // A 3 x 2 bitmap held by the test, so its handle is still valid for the comparison after
    // Launch. Equal handles mean the caller's bitmap itself is shown, not a redrawn copy.
    auto own = std::make_shared<CBitmap>();
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr) && own->CreateCompatibleBitmap(&dc, 3, 2));
    data.picture = own;
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(shown, own->GetSafeHandle());
}

TEST_F(ConversionDialog, ThePreviewFillsTheFrameUnderTheSelection) {
    // A 2 x 2 quick-look of one colour (rows of 6 bytes padded to 8).
    auto preview = std::make_shared<CTransvertExDlg::PreviewImage>();
    preview->width = preview->height = 2;
    // Bytes run blue, green, red, so 40, 20, 200 is RGB(200, 20, 40). Two rows of 8 bytes make 16.
    preview->pixels = {40, 20, 200, 40, 20, 200, 0, 0, 40, 20, 200, 40, 20, 200, 0, 0};
    const COLORREF red = RGB(200, 20, 40);
    // A quick-look with fewer bytes than its size asks for is no quick-look.
    auto cut = std::make_shared<CTransvertExDlg::PreviewImage>(*preview);
    // 12 bytes are fewer than the 16 that a 2 x 2 image needs.
    cut->pixels.resize(12);
    for (const auto& given : {preview, std::shared_ptr<CTransvertExDlg::PreviewImage>(), cut}) {
        // Compares pointers, so only the complete quick-look counts; the null and the shortened
        // one must both give the plain white frame.
        const bool withPreview = given == preview;
        data.preview = given;
        g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
            CPageMainDlg& m = d.Main();
            m.CheckDlgButton(CParamDlg::kSubset, 1);
            m.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
            // The subset 500, 100, 300, 300 ends at 800 and 400, inside the 1000 x 500 image, so
            // no edit is clamped. Being square, it has diagonals that advance one pixel across for
            // each pixel down.
            m.GetDlgItem(CParamDlg::kX)->SetWindowText("500");
            m.GetDlgItem(CParamDlg::kY)->SetWindowText("100");
            m.GetDlgItem(CParamDlg::kWidth)->SetWindowText("300");
            m.GetDlgItem(CParamDlg::kHeight)->SetWindowText("300");
            CSubsetCtrl& s = m.Subset();
            Shot shot(s);
            EXPECT_TRUE(shot.ok);
            const PreviewFit f = s.Fit();
            EXPECT_GT(f.scale, 0.0f);
            // The fit maps image pixels to control pixels by offset plus scale. At a scale of 0.2,
            // for example, the 1000 columns cover 200 pixels from f.x.
            const int right = f.x + static_cast<int>(1000 * f.scale);
            const int bottom = f.y + static_cast<int>(500 * f.scale);
            const CRect sel = s.MappedSelection();
            // Inside the frame, away from the selection: the quick-look, or white.
            const COLORREF ground = withPreview ? red : RGB(255, 255, 255);
            // Near the bottom left corner of the frame, which the selection does not reach: it
            // starts at column 500 and ends at row 400.
            EXPECT_EQ(shot.At(f.x + 5, bottom - 5), ground);
            EXPECT_EQ(shot.At(sel.left - 5, sel.top + 5), ground);
            // Outside the frame the quick-look does not reach.
            if (f.y > 1) {
                // Checked only when the frame leaves room above it; otherwise the point would lie
                // outside the control.
                EXPECT_NE(shot.At((f.x + right) / 2, f.y - 1), red);
            }
            if (withPreview) {
                // The selection: a white outline and both diagonals, no fill.
                EXPECT_EQ(shot.At(sel.left, (sel.top + sel.bottom) / 2), RGB(255, 255, 255));
                EXPECT_EQ(shot.At((sel.left + sel.right) / 2, sel.top), RGB(255, 255, 255));
                EXPECT_EQ(shot.At(sel.right - 1, sel.bottom - 2), RGB(255, 255, 255));
                // Two across and two down from the corner lies on the diagonal of the square
                // selection.
                EXPECT_EQ(shot.At(sel.left + 2, sel.top + 2), RGB(255, 255, 255));
                // Six across and two down lies inside the selection but off the diagonal, so the
                // quick-look must show through there.
                EXPECT_EQ(shot.At(sel.left + 6, sel.top + 2), red);
            } else {
                // Without a quick-look the selection shows as on the properties dialog.
                EXPECT_EQ(shot.At(sel.left, (sel.top + sel.bottom) / 2), RGB(0, 0, 0));
            }
            return IDCANCEL;
        };
        CTransvertExDlg::Launch(data, nullptr);
    }
}

TEST_F(ConversionDialog, TableRowsShowTheirRecordsColour) {
    data.table = {{"Mission", "TSX-1"}, {"Look side", "right"}};
    int found = -1;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        // Tab 1 is the table because data.table is not empty.
        d.SelectTab(1);
        auto* list = static_cast<CGridEdit*>(d.CurrentPage()->GetDlgItem(CPageTableDlg::kList));
        EXPECT_NE(list, nullptr);
        if (!list) return IDCANCEL;
        Shot shot(*list);
        EXPECT_TRUE(shot.ok);
        // Walks down column 200 and stops at the first pixel of the value colour; found stays -1
        // when no row has it, which fails the check after Launch.
        for (int y = 0; y < shot.height && found < 0; ++y)
            if (shot.At(200, y) == kRowValueColour) found = y;
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_GE(found, 0);
}

TEST_F(ConversionDialog, TabIconsAndButtonImages) {
    BXMLElement root;
    ASSERT_EQ(iParseXML(BFStringA("<a/>"), root), 0);
    data.table = {{"Mission", "TSX-1"}};
    data.xml = &root;
    g_steps = [&](CTransvertExDlg& d) -> INT_PTR {
        // Five icons and their five selected forms, the selected form of icon n being n + 5.
        EXPECT_EQ(d.TabImages().GetImageCount(), 10);
        EXPECT_EQ(d.Tabs().GetImageList(), &d.TabImages());
        // Tab 0 is selected at the start and shows 0 + 5. After the change it falls back to 0, and
        // the last tab goes from 4 to 9.
        const int first[4] = {5, 1, 2, 4}, last[4] = {0, 1, 2, 9};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Tabs().GetItemImage(i), first[i]) << i;
        d.Tabs().SetCurSel(3);
        // SetCurSel sends no notification, so TCN_SELCHANGE is sent by hand as a user's click
        // would cause it.
        NMHDR hdr{d.Tabs().m_hWnd, CTransvertExDlg::kTab, TCN_SELCHANGE};
        d.SendMessage(WM_NOTIFY, CTransvertExDlg::kTab, reinterpret_cast<LPARAM>(&hdr));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Tabs().GetItemImage(i), last[i]) << i;
        // Button faces: the desktop's face with each channel raised by 12, or white.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // Stops at 255: 240 gives 252, but 250 would give 262 and so becomes 255. Without the
        // limit a channel would wrap round when packed into the colour.
        const auto up = [](int c) { return c + 12 > 255 ? 255 : c + 12; };
        const COLORREF expected =
            face == 0xF0F0F0 || face == 0xC8D0D4
                ? RGB(up(GetRValue(face)), up(GetGValue(face)), up(GetBValue(face)))
                : RGB(255, 255, 255);
        EXPECT_EQ(d.ButtonFace(), expected);
        // The cast gives the list a single type, int, which the loop needs to deduce it.
        for (int id : {IDOK, static_cast<int>(CTransvertExDlg::kHelp), IDCANCEL}) {
            auto* b = static_cast<CButton*>(d.GetDlgItem(id));
            EXPECT_NE(b->GetIcon(), nullptr) << id;
            EXPECT_NE(b->GetHighlightIcon(), nullptr) << id;
            EXPECT_EQ(b->GetFaceColor(), expected) << id;
        }
        return IDCANCEL;
    };
    CTransvertExDlg::Launch(data, nullptr);
}

class ConversionLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void TearDown() override {
        // The environment belongs to the whole process, so the language is put back for the tests
        // that follow.
        setenv("DARUR_LANG", "1033", 1);
        CTransvertExDlg::SetTestHook(nullptr);
    }
};

TEST_P(ConversionLayout, TextsFit) {
    setenv("DARUR_LANG", GetParam(), 1);
    CTransvertExDlg::Data data;
    data.name = "TSX1_SAR__SSC.xml";
    data.width = 800;
    data.height = 600;
    data.table = {{"Mission", "TSX-1"}};
    data.outputs = {std::make_shared<Output>("HH", true)};
    // A grey ramp as the quick-look, 64 x 48.
    auto preview = std::make_shared<CTransvertExDlg::PreviewImage>();
    preview->width = 64;
    preview->height = 48;
    // A row takes 64 x 3 = 192 bytes, already a multiple of 4, so no padding is added. The greys
    // run from 0 to 63 x 4 = 252 and fit a byte.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            preview->pixels.insert(preview->pixels.end(), 3, static_cast<unsigned char>(x * 4));
    data.preview = preview;
    // Static, so the lambda below can use them without a capture. They survive from one language
    // to the next and are therefore reset on each run.
    static std::string faults, lang;
    faults.clear();
    lang = GetParam();
    g_steps = [](CTransvertExDlg& d) -> INT_PTR {
        d.ShowWindow(SW_SHOW);
        CPageMainDlg& m = d.Main();
        m.CheckDlgButton(CParamDlg::kSubset, 1);
        m.SendMessage(WM_COMMAND, MAKEWPARAM(CParamDlg::kSubset, BN_CLICKED), 0);
        m.GetDlgItem(CParamDlg::kWidth)->SetWindowText("400");
        m.GetDlgItem(CParamDlg::kHeight)->SetWindowText("300");
        // Faults are appended rather than asserted at once, so one run reports the problems of all
        // three tabs.
        faults += dialog_layout::CheckAndShoot(d, "conversion_" + lang);
        d.SelectTab(1);
        faults += dialog_layout::CheckAndShoot(d, "conversion_table_" + lang);
        // Without XML the Output tab comes at index 2, right after the table.
        d.SelectTab(2);
        faults += dialog_layout::CheckAndShoot(d, "conversion_output_" + lang);
        return IDCANCEL;
    };
    CTransvertExDlg::SetTestHook(RunSteps);
    CTransvertExDlg::Launch(data, nullptr);
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ConversionLayout, ::testing::Values("1033", "1049"));

}  // namespace
