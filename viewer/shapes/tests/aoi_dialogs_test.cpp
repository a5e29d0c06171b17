// The AOI manager and AOI properties dialogs over a shape manager holding a rectangle, an
// ellipse and a closed line, driven through their controls by id.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "AOIManagerDlg.h"
#include "AOIParametersDlg.h"
#include "DialogLayout.h"
#include "ShapeCircle.h"
#include "ShapeCurveLine.h"
#include "ShapeRectangle.h"
#include "ShapeScene.h"
#include "plat/ui/listcells.h"
#include "plat/ui/msgbox.h"

namespace {

// The shape joins the manager before it gets its geometry, so the notification and repaint in
// SetShapeModify have a window to reach. Tests don't delete the returned pointer; the scene's
// destructor clears the shapes through the manager.
CShapeRectangle* addRect(Scene& s, double x, double y, double w, double h) {
    auto* r = new CShapeRectangle(nullptr);
    s.manager->AddShape(r);
    ShapeParam p(TypeRect, 1);
    RectDescript d{x, y, w, h, 0, 0};
    p.SetParameters(&d);
    r->SetShapeModify(&p);
    return r;
}

// Position is the centre here, not a corner as in addRect. The perimeter and area slots are passed
// as 0.
CShapeCircle* addEllipse(Scene& s, double cx, double cy, double w, double h) {
    auto* c = new CShapeCircle(nullptr);
    s.manager->AddShape(c);
    ShapeParam p(TypeEleptic, 1);
    ElepticDescript d{cx, cy, w, h, 0, 0};
    p.SetParameters(&d);
    c->SetShapeModify(&p);
    return c;
}

// The vertices are taken in the order given. The name goes in both through the parameters and
// through SetName, and it need not be unique: one test adds two curves with the same name.
CShapeCurveLine* addCurve(Scene& s, std::initializer_list<SPoint> pts, const char* name = "") {
    auto* c = new CShapeCurveLine(nullptr);
    s.manager->AddShape(c);
    ShapeParam p(TypeCurveLine, 1);
    CurveLineDescrit d;
    for (const SPoint& q : pts) d.vertices.Add(q);
    p.SetParameters(&d);
    p.name = name;
    c->SetShapeModify(&p);
    c->SetName(name);
    return c;
}

// The owner: records the dialog's requests (66561 included).
class OwnerWnd : public RecordingWnd {
public:
    // This range starts where the base class stops recording, at 40000, so no message is recorded
    // twice. Requests recorded here are answered with 1, while the base answers 0 unless onMessage
    // is set.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 40000 && message < 70000) {
            messages.push_back({message, wParam, lParam});
            return 1;
        }
        return RecordingWnd::WindowProc(message, wParam, lParam);
    }
};
struct Owner {
    // A constructor can't use ASSERT_TRUE, which returns from the function, so a failed creation
    // is reported but the test goes on.
    Owner() { EXPECT_TRUE(wnd.Create("AOIOwner", "frame", 0, RECT{0, 0, 300, 200}, nullptr, 0)); }
    OwnerWnd wnd;
};

// Walks only the top level, so the result has one caption per listed area and no property rows.
std::vector<std::string> topCaptions(CTreeCtrl& t) {
    std::vector<std::string> out;
    for (HTREEITEM it = t.GetRootItem(); it; it = t.GetNextSiblingItem(it))
        out.emplace_back(static_cast<const char*>(t.GetItemText(it)));
    return out;
}

// Counts from 0 and returns null when the tree has fewer than n + 1 top items.
HTREEITEM topItem(CTreeCtrl& t, int n) {
    HTREEITEM it = t.GetRootItem();
    while (it && n-- > 0) it = t.GetNextSiblingItem(it);
    return it;
}

// Child texts of item as "name=value" (value: its first child).
std::vector<std::string> properties(CTreeCtrl& t, HTREEITEM item) {
    // The value is a child node of the property row, not part of its text. A row without a child
    // is listed by name alone.
    std::vector<std::string> out;
    for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c)) {
        std::string s = static_cast<const char*>(t.GetItemText(c));
        if (HTREEITEM v = t.GetChildItem(c)) s += "=" + std::string(t.GetItemText(v));
        out.push_back(s);
    }
    return out;
}

struct ManagerFixture : ::testing::Test {
    void SetUp() override {
        addRect(scene, 10, 20, 30, 40);
        addEllipse(scene, 50, 60, 20, 10);
        addCurve(scene, {{0, 0}, {10, 0}, {10, 10}});
        scene.wnd.messages.clear();
    }
    // Kept out of SetUp so that a test can add more shapes before the dialog is created and its
    // tree filled.
    void open() {
        dlg = std::make_unique<CAOIManagerDlg>(scene.manager.get());
        ASSERT_TRUE(dlg->CDialog::Create(&owner.wnd));
        dlg->ShowWindow(SW_SHOW);
    }
    // The dialog goes before the fixture's members do, because it holds a pointer to the scene's
    // manager and its window is a child of the owner. A test that never called open() has no
    // dialog to destroy.
    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
    }
    Scene scene;
    Owner owner;
    std::unique_ptr<CAOIManagerDlg> dlg;
};

TEST_F(ManagerFixture, TreeListsEveryAreaWithItsGeometry) {
    open();
    CTreeCtrl& t = dlg->Tree();
    // Captions are compared letter by letter, so these spellings have to change together with the
    // dialog's texts.
    EXPECT_EQ(topCaptions(t), (std::vector<std::string>{"Rectangl AOI 0", "Elleptic AOI 1",
                                                        "Closed curve line AOI 2"}));
    EXPECT_EQ(properties(t, topItem(t, 0)),
              (std::vector<std::string>{"Left X=10", "Left Y=20", "Width=30", "Hight=40"}));
    EXPECT_EQ(properties(t, topItem(t, 1)),
              (std::vector<std::string>{"X=50", "Y=60", "semi minor axis=20", "semi major axis=10"}));
    // Vertices sit one level deeper than the other properties: area, then a single node, then one
    // row per point. That is why properties() isn't used here.
    HTREEITEM vertices = t.GetChildItem(topItem(t, 2));
    std::vector<std::string> pts;
    for (HTREEITEM v = t.GetChildItem(vertices); v; v = t.GetNextSiblingItem(v))
        pts.emplace_back(static_cast<const char*>(t.GetItemText(v)));
    EXPECT_EQ(pts, (std::vector<std::string>{"(0,0)", "(10,0)", "(10,10)"}));
    EXPECT_EQ(dlg->AOICount(), 3);
}

// Both added curves are called "field", so finding the shape by its caption would return the first
// for either row. Choosing row 3 and then row 4 shows that each item leads to its own shape.
TEST_F(ManagerFixture, ChoosingAnItemSelectsItsShapeEvenWhenNamesRepeat) {
    CShapeCurveLine* a = addCurve(scene, {{1, 1}, {5, 1}, {5, 5}}, "field");
    CShapeCurveLine* b = addCurve(scene, {{20, 20}, {30, 20}, {30, 30}}, "field");
    open();
    CTreeCtrl& t = dlg->Tree();
    t.SelectItem(topItem(t, 3));
    EXPECT_EQ(scene.manager->GetSelShape(), a);
    EXPECT_EQ(dlg->SelectedIndex(), 3);
    t.SelectItem(topItem(t, 4));
    EXPECT_EQ(scene.manager->GetSelShape(), b);
    // A property row clears the selection.
    t.SelectItem(t.GetChildItem(topItem(t, 0)));
    // The caret is now on a row below an area, not on an area, and the dialog treats that as
    // nothing selected.
    EXPECT_EQ(dlg->SelectionFlag(), 0);
}

TEST_F(ManagerFixture, DeleteRemovesTheSelectedAreaKeepsNumbersAndSelectsTheNearest) {
    open();
    CTreeCtrl& t = dlg->Tree();
    t.SelectItem(topItem(t, 1));
    ASSERT_TRUE(dlg->ToolBar().ClickButton(ID_AOI_DELETE));
    // A deleted shape stays in the manager's list with a mark, so GetShape(1) is still valid and
    // the indexes of the others don't move. This is also why the tree later shows numbers 0 and 2
    // with a gap.
    EXPECT_TRUE(scene.manager->GetShape(1)->IsShapeDelete());
    EXPECT_FALSE(scene.manager->GetShape(0)->IsShapeDelete());
    EXPECT_EQ(owner.wnd.count(aoimsg::kCloseProperties), 1);
    EXPECT_EQ(scene.manager->GetSelShape(), scene.manager->GetShape(0));
    dlg->UpdateTree();
    EXPECT_EQ(topCaptions(t),
              (std::vector<std::string>{"Rectangl AOI 0", "Closed curve line AOI 2"}));
    // Undo steps the manager back and the tree shows what remains.
    ASSERT_TRUE(dlg->ToolBar().ClickButton(ID_AOI_UNDO));
    // The expected row count is taken from the manager's own marks instead of a fixed number, so
    // the check holds whatever undo brings back, as long as tree and manager agree.
    size_t shown = 0;
    for (int i = 0; i < 3; ++i) shown += scene.manager->GetShape(i)->IsShapeDelete() ? 0 : 1;
    EXPECT_EQ(topCaptions(t).size(), shown);
}

// With a property row chosen, no area counts as selected. The delete button then leaves the shapes
// alone but still asks the owner once to close the properties window.
TEST_F(ManagerFixture, DeleteWithTheCaretOnAPropertyDeletesNothing) {
    open();
    CTreeCtrl& t = dlg->Tree();
    t.SelectItem(t.GetChildItem(topItem(t, 0)));
    dlg->ToolBar().ClickButton(ID_AOI_DELETE);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.manager->GetShape(i)->IsShapeDelete());
    EXPECT_EQ(owner.wnd.count(aoimsg::kCloseProperties), 1);
}

TEST_F(ManagerFixture, CloseOnlyHidesTheDialog) {
    open();
    CTreeCtrl& t = dlg->Tree();
    t.SelectItem(topItem(t, 2));
    ASSERT_TRUE(dlg->IsWindowVisible());
    // MAKEWPARAM puts the control id in the low word and the notification code in the high word,
    // which is how a real click on the cancel button arrives.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.manager->GetShape(i)->IsShapeDelete());
    EXPECT_EQ(owner.wnd.count(aoimsg::kCloseProperties), 0);
}

TEST_F(ManagerFixture, DrawingButtonsAskTheOwnerAndShowTheirTool) {
    open();
    CToolBar& bar = dlg->ToolBar();
    // Stop here on a different count, since the clicks below rely on the bar being complete.
    ASSERT_EQ(bar.GetButtonCount(), 12);
    // No tool chosen yet: none pressed.
    for (UINT id : {ID_AOI_CURVE, ID_AOI_CIRCLE, ID_AOI_RECTANGLE, ID_AOI_SELECT})
        EXPECT_FALSE(bar.IsPressed(id)) << id;
    // Pairs a button with the exact messages the owner should get, in order; for the drawing tools
    // the new-shape request comes before the tool request.
    struct Case {
        UINT button;
        std::vector<UINT> sent;
    };
    const Case cases[] = {
        {ID_AOI_CURVE, {aoimsg::kNewShape, aoimsg::kCurveTool}},
        {ID_AOI_CIRCLE, {aoimsg::kNewShape, aoimsg::kCircleTool}},
        {ID_AOI_RECTANGLE, {aoimsg::kNewShape, aoimsg::kRectangleTool}},
        {ID_AOI_SELECT, {aoimsg::kSelectTool}},
        {ID_AOI_FILL, {aoimsg::kFill}},
    };
    for (const Case& c : cases) {
        // Cleared on each pass so that only this button's messages are compared.
        owner.wnd.messages.clear();
        ASSERT_TRUE(bar.ClickButton(c.button));
        std::vector<UINT> sent;
        for (const auto& m : owner.wnd.messages) {
            sent.push_back(m.message);
            EXPECT_EQ(m.wParam, 1u);
        }
        EXPECT_EQ(sent, c.sent) << c.button;
        // Exactly one of the four may be down, the one just clicked. For the fill button no id
        // matches, so all four must be up, including the select button pressed one step earlier.
        for (UINT id : {ID_AOI_CURVE, ID_AOI_CIRCLE, ID_AOI_RECTANGLE, ID_AOI_SELECT})
            EXPECT_EQ(bar.IsPressed(id) != 0, id == c.button) << c.button << " " << id;
    }
    // Passing 0 releases the pressed tool without a click; the button keeps its tip.
    bar.ClickButton(ID_AOI_CIRCLE);
    dlg->UpdateteToolsItem(0);
    EXPECT_FALSE(bar.IsPressed(ID_AOI_CIRCLE));
    EXPECT_EQ(bar.GetButtonTip(ID_AOI_CIRCLE), CString("Circle"));
}

TEST_F(ManagerFixture, StatisticNeedsASelectedArea) {
    open();
    std::vector<std::string> boxes;
    // The hook answers in place of a real message box, which would wait for a user. It writes to a
    // local vector, so it has to be removed before the test returns.
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest& r) {
        boxes.push_back(std::string(r.text) + "|" + r.caption);
        return IDOK;
    });
    dlg->ToolBar().ClickButton(ID_AOI_STATISTIC);
    EXPECT_EQ(boxes, (std::vector<std::string>{"No AOI selected!|Message"}));
    EXPECT_EQ(owner.wnd.count(aoimsg::kStatistic), 0);
    // Unlike the statistic button, this one stays silent with nothing selected: no request is
    // sent, and the final count of one box shows that no message appears either.
    dlg->ToolBar().ClickButton(ID_AOI_PROPERTIES);
    EXPECT_EQ(owner.wnd.count(aoimsg::kProperties), 0);

    // Selecting by index also switches the toolbar to the select tool, which the next two checks
    // confirm.
    dlg->SetItemShapeSelect(1);
    EXPECT_EQ(dlg->ToolCode(), 7);
    EXPECT_TRUE(dlg->ToolBar().IsPressed(ID_AOI_SELECT));
    dlg->ToolBar().ClickButton(ID_AOI_STATISTIC);
    dlg->ToolBar().ClickButton(ID_AOI_PROPERTIES);
    plat::ui::SetMessageBoxHook({});
    EXPECT_EQ(boxes.size(), 1u);
    CShapeVirtual* ellipse = scene.manager->GetShape(1);
    // Both flags start false, so a request that never arrives fails the test just like one with
    // wrong arguments. The shape travels in wParam for the statistic and in lParam for the
    // properties.
    bool statistic = false, props = false;
    for (const auto& m : owner.wnd.messages) {
        if (m.message == aoimsg::kStatistic)
            statistic = m.wParam == reinterpret_cast<WPARAM>(ellipse) && m.lParam == 0;
        if (m.message == aoimsg::kProperties)
            props = m.wParam == 0 && m.lParam == reinterpret_cast<LPARAM>(ellipse);
    }
    EXPECT_TRUE(statistic);
    EXPECT_TRUE(props);
    // With three areas the valid indexes are 0 to 2, so 3 and -1 are the nearest values on either
    // side.
    EXPECT_THROW(dlg->SetItemShapeSelect(3), std::invalid_argument);
    EXPECT_THROW(dlg->SetItemShapeSelect(-1), std::invalid_argument);
}

// The ellipse at index 1 changes places with the rectangle at 0. Its caption becomes "Elleptic AOI
// 0" because the number follows the position, not the shape.
TEST_F(ManagerFixture, MoveToBackSwapsWithThePreviousArea) {
    open();
    dlg->SetItemShapeSelect(1);
    CShapeVirtual* ellipse = scene.manager->GetShape(1);
    dlg->ToolBar().ClickButton(ID_AOI_BACK);
    EXPECT_EQ(scene.manager->GetShape(0), ellipse);
    EXPECT_EQ(topCaptions(dlg->Tree())[0], "Elleptic AOI 0");
}

// The dialog gets a window instead of a manager. Choosing the select tool still reaches the owner,
// while undo and delete have nothing to act on and send nothing.
TEST(AOIManagerDlg, WithoutAManagerOnlyTheOwnerIsAsked) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    Owner owner;
    CAOIManagerDlg dlg(&owner.wnd);
    ASSERT_TRUE(dlg.Create(&owner.wnd));
    dlg.ToolBar().ClickButton(ID_AOI_SELECT);
    dlg.ToolBar().ClickButton(ID_AOI_UNDO);
    dlg.ToolBar().ClickButton(ID_AOI_DELETE);
    // Has to be an ASSERT: the next line reads element 0, which an empty vector doesn't have.
    ASSERT_EQ(owner.wnd.messages.size(), 1u);
    EXPECT_EQ(owner.wnd.messages[0].message, aoimsg::kSelectTool);
    EXPECT_EQ(dlg.Tree().GetCount(), 0u);
    dlg.DestroyWindow();
}

// ---- AOI properties.

CString text(CWnd& dlg, int id) {
    // A control that doesn't exist reads as an empty text, so the comparison fails without a null
    // pointer being used.
    CString s;
    if (CWnd* w = dlg.GetDlgItem(id)) w->GetWindowText(s);
    return s;
}

void setText(CWnd& dlg, int id, const char* s) {
    if (CWnd* w = dlg.GetDlgItem(id)) w->SetWindowText(s);
}

// Entry 0 is metres and entry 1 is pixels. SetCurSel doesn't raise the selection notification by
// itself, so it is sent by hand; without it the dialog would keep showing the old units.
void chooseUnits(CAOIParametersDlg& dlg, int sel) {
    auto* c = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_AOIP_UNITS));
    c->SetCurSel(sel);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AOIP_UNITS, CBN_SELCHANGE), 0);
}

// A missing control counts as disabled.
bool enabled(CWnd& dlg, int id) {
    CWnd* w = dlg.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

// The sign goes into the letter and the fraction into minutes: -0.25 becomes 0 degrees, 0.25 * 60
// = 15 minutes, W. Degrees are padded to three digits for latitude too. Reading the text back has
// to give the same number to within 1e-9.
TEST(AOIParametersDlg, DegreeTextForm) {
    struct Case {
        bool latitude;
        double degrees;
        const char* text;
    };
    const Case cases[] = {
        {true, 10.5, "010° 30' 00.00'' N"},
        {false, -0.25, "000° 15' 00.00'' W"},
        {false, 123.5, "123° 30' 00.00'' E"},
        {true, -45.0, "045° 00' 00.00'' S"},
    };
    for (const Case& c : cases) {
        CString s;
        const int ok = c.latitude ? CAOIParametersDlg::LatitudeDoubleToString(&s, 64, c.degrees)
                                  : CAOIParametersDlg::LongitudeDoubleToString(&s, 64, c.degrees);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(std::string(s), c.text);
        double back = 0;
        const int read = c.latitude ? CAOIParametersDlg::StringToLatitudeDouble(s, 64, back)
                                    : CAOIParametersDlg::StringToLongitudeDouble(s, 64, back);
        EXPECT_EQ(read, 1);
        EXPECT_NEAR(back, c.degrees, 1e-9) << c.text;
    }
    CString kept("kept");
    // These texts have 18 characters, and a size of 17 is refused. On refusal the output keeps its
    // former value, which the two calls check for the string and for the number.
    EXPECT_EQ(CAOIParametersDlg::LatitudeDoubleToString(&kept, 17, 10.5), 0);
    EXPECT_EQ(std::string(kept), "kept");
    double d = 7;
    EXPECT_EQ(CAOIParametersDlg::StringToLatitudeDouble("000° 15' 00.00'' S", 17, d), 0);
    EXPECT_EQ(d, 7);
}

struct ParametersFixture : ::testing::Test {
    void open(CShapeVirtual* shape) {
        dlg = std::make_unique<CAOIParametersDlg>(shape);
        ASSERT_TRUE(dlg->CDialog::Create(&owner.wnd));
        dlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
    }
    // The image window's metre conversion: pixels / 100 as degrees, lengths times 10.
    void convertToMetres() {
        // Stands in for the window's side of the conversion: wParam points to the input, lParam to
        // the result, and 1 means converted. A 30 by 40 rectangle at (1050, 2500) comes out at
        // (10.5, 25), sized 300 by 400, with perimeter 1400 and area 120000. Tests call it before
        // open(), so the dialog has metres from the start.
        scene.wnd.onMessage = [](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m != shapemsg::kToMetres) return 0;
            const auto* in = reinterpret_cast<const ShapeParam*>(w);
            auto* out = reinterpret_cast<ShapeParam*>(l);
            out->type = in->type;
            if (in->rect) {
                RectDescript r = *in->rect;
                RectDescript o{r.x / 100, r.y / 100, r.width * 10, r.height * 10,
                               2 * (r.width + r.height) * 10, r.width * r.height * 100};
                out->SetParameters(&o);
            }
            if (in->curve) {
                CurveLineDescrit c;
                for (int i = 0; i < in->curve->vertices.GetSize(); ++i)
                    c.vertices.Add(SPoint{in->curve->vertices[i].x / 100,
                                          in->curve->vertices[i].y / 100});
                out->SetParameters(&c);
            }
            return 1;
        };
    }
    Scene scene{200, 100};
    Owner owner;
    std::unique_ptr<CAOIParametersDlg> dlg;
};

// No conversion is installed, so the metre request gets 0 and Apply stays disabled until pixels
// are chosen. The derived values are 2 * (30 + 40) = 140 and 30 * 40 = 1200.
TEST_F(ParametersFixture, RectangleInPixelsIsEditedAndApplied) {
    CShapeRectangle* r = addRect(scene, 10, 20, 30, 40);
    r->SetComment("crop field");
    open(r);
    EXPECT_EQ(text(*dlg, IDC_AOIP_DESCRIPTION), CString("crop field"));
    // Without a metre conversion there is nothing to show or apply in metres.
    EXPECT_FALSE(enabled(*dlg, IDC_AOIP_APPLY));
    chooseUnits(*dlg, 1);
    EXPECT_TRUE(enabled(*dlg, IDC_AOIP_APPLY));
    EXPECT_EQ(text(*dlg, IDC_AOIP_FIRST_LABEL), CString("Up left X"));
    const std::vector<std::string> shown = {
        std::string(text(*dlg, IDC_AOIP_FIRST)), std::string(text(*dlg, IDC_AOIP_SECOND)),
        std::string(text(*dlg, IDC_AOIP_THIRD)), std::string(text(*dlg, IDC_AOIP_FOURTH))};
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_EQ(std::atof(text(*dlg, IDC_AOIP_PERIMETER)), 140);
    EXPECT_EQ(std::atof(text(*dlg, IDC_AOIP_AREA)), 1200);

    // Only x, width and the description are changed; y and height have to come through Apply
    // untouched.
    setText(*dlg, IDC_AOIP_FIRST, "15");
    setText(*dlg, IDC_AOIP_THIRD, "50");
    setText(*dlg, IDC_AOIP_DESCRIPTION, "pasture");
    static_cast<CButton*>(dlg->GetDlgItem(IDC_AOIP_APPLY))->Click();
    ShapeParam now;
    r->GetShapeParams(&now);
    ASSERT_TRUE(now.rect);
    EXPECT_EQ(now.rect->x, 15);
    EXPECT_EQ(now.rect->y, 20);
    EXPECT_EQ(now.rect->width, 50);
    EXPECT_EQ(now.rect->height, 40);
    EXPECT_EQ(r->GetComment(), CString("pasture"));
    // The owner is told once, with the shape's pointer in wParam.
    ASSERT_EQ(owner.wnd.count(WM_AOI_APPLIED), 1);
    EXPECT_EQ(owner.wnd.messages.back().wParam, reinterpret_cast<WPARAM>(r));
}

TEST_F(ParametersFixture, EnterAndEscapeInAnEditDoNotClose) {
    CShapeRectangle* r = addRect(scene, 10, 20, 30, 40);
    open(r);
    chooseUnits(*dlg, 1);
    // Both keys are tried in a number field and in the description. Enter must not act as Apply
    // either, hence the zero count below, while the cancel command still closes the dialog.
    for (int id : {IDC_AOIP_FIRST, IDC_AOIP_DESCRIPTION}) {
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            ASSERT_TRUE(plat::ui::PressKey(*dlg->GetDlgItem(id), key));
            EXPECT_TRUE(dlg->IsWindowVisible()) << id << " " << key;
        }
    }
    EXPECT_EQ(owner.wnd.count(WM_AOI_APPLIED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(ParametersFixture, EllipseShowsItsCommentAndWidthHeightLabels) {
    CShapeCircle* c = addEllipse(scene, 50, 60, 20, 10);
    c->SetComment("pond");
    open(c);
    EXPECT_EQ(text(*dlg, IDC_AOIP_DESCRIPTION), CString("pond"));
    chooseUnits(*dlg, 1);
    EXPECT_EQ(text(*dlg, IDC_AOIP_THIRD_LABEL), CString("Width "));
    EXPECT_EQ(text(*dlg, IDC_AOIP_FOURTH_LABEL), CString("Height "));
    EXPECT_EQ(text(*dlg, IDC_AOIP_THIRD), CString("20"));
    EXPECT_EQ(text(*dlg, IDC_AOIP_FOURTH), CString("10"));
    // Applying without any edit must write the same comment back, not clear it.
    static_cast<CButton*>(dlg->GetDlgItem(IDC_AOIP_APPLY))->Click();
    EXPECT_EQ(c->GetComment(), CString("pond"));
}

// The rectangle lies outside the 200 by 100 image, which works because setting parameters doesn't
// clamp. Its x of 1050 converts to 10.5 and shows as a latitude, its y of 2500 to 25, and its
// width of 30 to 300.
TEST_F(ParametersFixture, RectangleInMetresUsesTheDegreeForm) {
    convertToMetres();
    CShapeRectangle* r = addRect(scene, 1050, 2500, 30, 40);
    open(r);
    EXPECT_EQ(text(*dlg, IDC_AOIP_FIRST), CString("010° 30' 00.00'' N"));
    EXPECT_EQ(text(*dlg, IDC_AOIP_SECOND), CString("025° 00' 00.00'' E"));
    EXPECT_EQ(text(*dlg, IDC_AOIP_THIRD), CString("300"));
    EXPECT_EQ(text(*dlg, IDC_AOIP_FIRST_LABEL), CString("Up left Lat"));
    EXPECT_TRUE(enabled(*dlg, IDC_AOIP_APPLY));
}

TEST_F(ParametersFixture, CurveVerticesSwitchUnitsAndApplyInMetresAsDouble) {
    convertToMetres();
    CShapeCurveLine* c = addCurve(scene, {{100, 200}, {300, 200}, {300, 400}});
    open(c);
    CListCtrlX* list = dlg->PointsList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(dlg->GetDlgItem(IDC_AOIP_FIRST)->IsWindowVisible());
    ASSERT_EQ(list->GetItemCount(), 3);
    // Row numbers start at 1 and are padded to two places, so the second vertex reads " 2". Its x
    // of 300 shows as 3.000000 in metres and as plain 300 in pixels.
    EXPECT_EQ(list->GetItemText(1, 0), CString(" 2"));
    EXPECT_EQ(list->GetItemText(1, 1), CString("3.000000"));
    chooseUnits(*dlg, 1);
    EXPECT_EQ(list->GetItemText(1, 1), CString("300"));
    // Cells are edited in place, and Apply in pixels moves the vertex.
    ASSERT_TRUE(plat::ui::ClickListCell(*list, 1, 2, true));
    // The cell editor exists only while a cell is being edited. Enter closes it and stores the
    // text in the list; the shape itself changes only on Apply.
    ASSERT_NE(list->EditBox(), nullptr);
    list->EditBox()->SetWindowText("250");
    plat::ui::PressKey(*list->EditBox(), VK_RETURN);
    static_cast<CButton*>(dlg->GetDlgItem(IDC_AOIP_APPLY))->Click();
    ShapeParam now;
    c->GetShapeParams(&now);
    ASSERT_TRUE(now.curve);
    EXPECT_EQ(now.curve->vertices[1].y, 250);
    // Forgets the first Apply, so the count at the end covers the metre one alone.
    owner.wnd.messages.clear();
    chooseUnits(*dlg, 0);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2, 2), CString("4.000000"));

    // The shape hands metres to the window for pixels; record what it was given.
    ShapeParam handed;
    // This replaces the metre conversion, which is no longer needed since the list is already
    // filled. The parameters are copied because the pointer belongs to the sender, and returning 0
    // says that no pixels were produced.
    scene.wnd.onMessage = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == shapemsg::kToPixels) handed = *reinterpret_cast<const ShapeParam*>(w);
        return 0;
    };
    // Seven decimals are more than the six the list displays and more than a float can hold at
    // this size, so an exact match shows that the value stayed a double all the way.
    list->SetItemText(0, 1, "55.1234567");
    static_cast<CButton*>(dlg->GetDlgItem(IDC_AOIP_APPLY))->Click();
    ASSERT_TRUE(handed.curve);
    EXPECT_DOUBLE_EQ(handed.curve->vertices[0].x, 55.1234567);
    EXPECT_EQ(owner.wnd.count(WM_AOI_APPLIED), 1);
}

// Layout in both languages, and pictures when DARUR_SHOTS names a folder.
class AOIDialogsLayout : public ::testing::TestWithParam<const char*> {
protected:
    // Set before the test body creates any dialog. TearDown puts 1033 back because the environment
    // is shared by the whole process and would carry over to later tests.
    void SetUp() override { setenv("DARUR_LANG", GetParam(), 1); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
};

TEST_P(AOIDialogsLayout, BothDialogsFitTheirTexts) {
    const std::string lang = GetParam();
    Scene scene(200, 100);
    CShapeRectangle* r = addRect(scene, 10, 20, 30, 40);
    addEllipse(scene, 50, 60, 20, 10);
    CShapeCurveLine* curve = addCurve(scene, {{0, 0}, {10, 0}, {10, 10}});
    Owner owner;
    {
        CAOIManagerDlg dlg(scene.manager.get());
        ASSERT_TRUE(dlg.CDialog::Create(&owner.wnd));
        dlg.ShowWindow(SW_SHOW);
        // Opens the rectangle's node so that its property rows are laid out when the dialog is
        // checked.
        dlg.Tree().Expand(dlg.Tree().GetRootItem(), TVE_EXPAND);
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, "aoi_manager_" + lang), "");
        dlg.DestroyWindow();
    }
    // The casts give the braced list one element type; without them the two pointer types would
    // not deduce to a common one. Pixels are chosen for each dialog because this scene has no
    // metre conversion, which would leave the fields without values.
    for (CShapeVirtual* s : {static_cast<CShapeVirtual*>(r), static_cast<CShapeVirtual*>(curve)}) {
        CAOIParametersDlg dlg(s);
        ASSERT_TRUE(dlg.CDialog::Create(&owner.wnd));
        dlg.ShowWindow(SW_SHOW);
        chooseUnits(dlg, 1);
        const std::string kind = s == r ? "rect" : "curve";
        // Shape kind and language are both part of the name, so the four properties pictures don't
        // overwrite each other.
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, "aoi_properties_" + kind + "_" + lang), "");
        dlg.DestroyWindow();
    }
}

// Each string is used twice, as the value of DARUR_LANG and as the ending of the picture names.
INSTANTIATE_TEST_SUITE_P(BothLanguages, AOIDialogsLayout, ::testing::Values("1033", "1049"));

}  // namespace
