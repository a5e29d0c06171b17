// Bitmaps from PNG resources, strips cut into image lists, bitmap statics, tab pictures,
// highlighted button images and window icons.
#include <QApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/buttonpictures.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

namespace {

// 6 x 2: the top row red, red, green, green, blue, blue; the bottom row the same except
// colour (1, 2, 3) at x = 0, 2, 4.
const unsigned char kStrip[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xf4, 0x3f, 0x3a,
    0x09, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x44, 0x0c, 0xc8, 0x14, 0x23, 0x13, 0x33, 0x90, 0x06, 0x92, 0x10, 0x36, 0x50, 0x08, 0x00, 0xc3,
    0x23, 0x09, 0x0a, 0x24, 0xef, 0x8b, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
    0x42, 0x60, 0x82,
};
const char kNoPicture[] = "no picture";

// The same strip is registered under three types with different ids, so a load that fails for 9102
// as a BITMAP shows that the type counts as well as the id. 9103 has the right type but no picture
// in it.
const bool g_registered = [] {
    const plat::ResourceEntry entries[] = {
        {"BITMAP", 9101, 0, kStrip, sizeof kStrip},
        {"PNG", 9102, 0, kStrip, sizeof kStrip},
        {"BITMAP", 9103, 0, kNoPicture, sizeof kNoPicture},
        {"ICON", 9104, 0, kStrip, sizeof kStrip},
    };
    plat::RegisterResources(plat::ThisModule(), entries);
    return true;
}();

class Pictures : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, since bitmaps and widgets need the
    // application object.
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
};

TEST_F(Pictures, BitmapsLoadFromTheirResourceTypeAndGivePixelAccess) {
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(plat::ThisModule(), 9101));
    EXPECT_EQ(b.GetBitmapDimension(), CSize(6, 2));
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 0));
    // Rows count from the top, so y = 1 is the bottom row, where x = 2 has the odd colour.
    EXPECT_EQ(b.GetPixel(2, 1), RGB(1, 2, 3));
    // The picture is 6 wide, so x = 6 is the first column outside. Reads outside give CLR_INVALID
    // and writes outside return false.
    EXPECT_EQ(b.GetPixel(6, 0), CLR_INVALID);
    EXPECT_EQ(b.GetPixel(0, -1), CLR_INVALID);
    ASSERT_TRUE(b.SetPixel(2, 1, RGB(9, 8, 7)));
    EXPECT_EQ(b.GetPixel(2, 1), RGB(9, 8, 7));
    EXPECT_FALSE(b.SetPixel(0, 2, 0));

    CBitmap png;
    EXPECT_TRUE(png.LoadPNG(nullptr, 9102));  // through the chain
    EXPECT_FALSE(CBitmap().LoadBitmap(plat::ThisModule(), 9102));  // a PNG is no BITMAP
    // An entry that does not decode and an id with no entry fail alike, with false.
    EXPECT_FALSE(CBitmap().LoadBitmap(plat::ThisModule(), 9103));
    EXPECT_FALSE(CBitmap().LoadBitmap(plat::ThisModule(), 9199));
    EXPECT_EQ(CBitmap().GetPixel(0, 0), CLR_INVALID);
}

TEST_F(Pictures, StripsAreCutIntoPicturesWithTheMaskColourTransparent) {
    CBitmap strip;
    ASSERT_TRUE(strip.LoadPNG(plat::ThisModule(), 9102));
    CImageList list;
    EXPECT_EQ(list.Add(&strip, RGB(1, 2, 3)), -1);  // not created
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 0, 4));
    // A strip 6 wide cut by the list's width of 2 gives 3 pictures. Add returns the index of the
    // first: 0 now, and 3 for the second strip.
    EXPECT_EQ(list.Add(&strip, RGB(1, 2, 3)), 0);
    ASSERT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.Add(&strip, CLR_NONE), 3);  // a second time, no mask
    ASSERT_EQ(list.GetImageCount(), 6);
    // The plain colour of each piece from left to right. The second strip repeats them, hence i %
    // 3 below.
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        int w = 0, h = 0;
        // Each entry has the size of the list's pictures, not that of the whole strip.
        ASSERT_TRUE(GetIconSize(list.GetIcon(i), w, h));
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
    }
    // The pictures as a tab bar shows them.
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 5));
    for (int i = 0; i < 6; ++i) tab.InsertItem(i, "t");
    tab.SetImageList(&list);
    auto* bar = static_cast<QTabBar*>(tab.GetWidget());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(tab.SetItemImage(i, i));
        // Asked for at its own size the picture is not scaled, and the fixed format makes the
        // pixels comparable whatever the icon stores.
        const QImage shown = bar->tabIcon(i).pixmap(2, 2).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(2, 2));
        // Column 1 of each piece has the plain colour in both rows; the odd colour sits in column
        // 0 of the bottom row.
        EXPECT_EQ(shown.pixel(1, 0), colours[i % 3]) << i;
        EXPECT_EQ(shown.pixel(1, 1), colours[i % 3]) << i;
        // Pictures 0 to 2 were added with the mask colour, so that pixel is fully transparent (0).
        // Pictures 3 to 5 had no mask and keep it opaque (255).
        EXPECT_EQ(qAlpha(shown.pixel(0, 1)), i < 3 ? 0 : 255) << i;  // the masked pixel
    }
    EXPECT_FALSE(CImageList().Add(nullptr, 0) >= 0);
    parent.DestroyWindow();
}

TEST_F(Pictures, TabsKeepTheirPictureIndexAcrossListChanges) {
    CBitmap strip;
    ASSERT_TRUE(strip.LoadPNG(plat::ThisModule(), 9102));
    CImageList list;
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32, 0, 4));
    list.Add(&strip, CLR_NONE);
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 5));
    tab.InsertItem(0, "a");
    tab.InsertItem(1, "b");
    auto* bar = static_cast<QTabBar*>(tab.GetWidget());
    // -1 stands for a tab without a picture, and also for a tab that does not exist.
    EXPECT_EQ(tab.GetItemImage(0), -1);
    ASSERT_TRUE(tab.SetItemImage(1, 2));  // before the list: kept, drawn once it comes
    EXPECT_TRUE(bar->tabIcon(1).isNull());
    EXPECT_EQ(tab.SetImageList(&list), nullptr);
    EXPECT_EQ(tab.GetImageList(), &list);
    EXPECT_FALSE(bar->tabIcon(1).isNull());
    // Tab 0 was given no index, so the arriving list must leave it bare rather than fall back to
    // picture 0.
    EXPECT_TRUE(bar->tabIcon(0).isNull());
    EXPECT_EQ(tab.GetItemImage(1), 2);
    // -1 takes the picture off one tab while the list stays attached.
    ASSERT_TRUE(tab.SetItemImage(1, -1));
    EXPECT_TRUE(bar->tabIcon(1).isNull());
    // There are two tabs, so index 2 is outside: the setter refuses it and the getter gives -1.
    EXPECT_FALSE(tab.SetItemImage(2, 0));
    EXPECT_EQ(tab.GetItemImage(2), -1);
    EXPECT_EQ(tab.SetImageList(nullptr), &list);
    parent.DestroyWindow();
}

TEST_F(Pictures, BitmapStaticsShowTheirBitmapOnlyWithTheBitmapStyle) {
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(plat::ThisModule(), 9101));
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CStatic s;
    ASSERT_TRUE(s.Create("text", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 6));
    auto* label = static_cast<QLabel*>(s.GetWidget());
    // Without SS_BITMAP the call keeps nothing. A null return alone would not tell this from a
    // first success, so the getter and the label are checked too.
    EXPECT_EQ(s.SetBitmap(b.GetSafeHandle()), nullptr);
    EXPECT_EQ(s.GetBitmap(), nullptr);
    EXPECT_TRUE(label->pixmap().isNull());
    // The type is a value within the mask, not a set of flags, so the old type is cleared before
    // the new one is set. The result tells whether the style changed, hence false for the same
    // call again.
    EXPECT_TRUE(s.ModifyStyle(SS_TYPEMASK, SS_BITMAP));
    EXPECT_FALSE(s.ModifyStyle(SS_TYPEMASK, SS_BITMAP));
    // Still null, because the bitmap offered before the style change was not remembered.
    EXPECT_EQ(s.SetBitmap(b.GetSafeHandle()), nullptr);
    EXPECT_EQ(s.GetBitmap(), b.GetSafeHandle());
    ASSERT_FALSE(label->pixmap().isNull());
    // x = 4 in the top row is blue, so the label shows the strip itself and not just some picture.
    EXPECT_EQ(label->pixmap().toImage().pixel(4, 0), qRgb(0, 0, 255));
    // Setting null clears the label and hands back the bitmap that was shown.
    EXPECT_EQ(s.SetBitmap(nullptr), b.GetSafeHandle());
    EXPECT_TRUE(label->pixmap().isNull());
    parent.DestroyWindow();
}

TEST_F(Pictures, ButtonsShowTheHighlightedImageWhileTheMouseIsOver) {
    HICON normal = LoadIcon(plat::ThisModule(), "PNG", 9102);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(LoadIcon(plat::ThisModule(), "PNG", 9102), normal);
    // 9102 exists only as a "PNG", so the type given here must keep it from being found.
    EXPECT_EQ(LoadIcon(plat::ThisModule(), "ICON", 9102), nullptr);
    CBitmap b;
    ASSERT_TRUE(b.LoadPNG(nullptr, 9102));
    CImageList other;
    ASSERT_TRUE(other.Create(2, 2, ILC_COLOR32, 0, 1));
    other.Add(&b, CLR_NONE);
    // The third piece of the strip is blue at its corner, while the whole strip is red there. One
    // pixel is thus enough to tell the two faces apart.
    HICON highlighted = other.GetIcon(2);
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create("Apply", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 24), &parent, IDOK));
    button.SetIcons(normal, highlighted);
    EXPECT_EQ(button.GetIcon(), normal);
    EXPECT_EQ(button.GetHighlightIcon(), highlighted);
    auto* q = static_cast<QPushButton*>(button.GetWidget());
    // Reads the icon the Qt button has at this moment. QIcon does not enlarge a pixmap, so the 2 x
    // 2 highlight comes back small, but pixel (0, 0) exists in both faces.
    const auto colourShown = [&] {
        return q->icon().pixmap(QSize(6, 2)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
    };
    EXPECT_EQ(colourShown(), qRgb(255, 0, 0));
    // The events go straight to the widget, so the test does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(q, &enter);
    EXPECT_EQ(colourShown(), qRgb(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(q, &leave);
    EXPECT_EQ(colourShown(), qRgb(255, 0, 0));
    // The blue icon is now the normal one. Entering with no highlight set must keep showing it,
    // not leave the button empty.
    button.SetIcons(highlighted, nullptr);  // no highlight any more
    QApplication::sendEvent(q, &enter);
    EXPECT_EQ(colourShown(), qRgb(0, 0, 255));
    EXPECT_EQ(button.GetHighlightIcon(), nullptr);
    parent.DestroyWindow();
}

// Button pictures by control id: each push button takes its picture; a missing picture, a
// missing control and a control that is no button are passed over.
TEST_F(Pictures, ButtonsTakeTheirPicturesByControlId) {
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
    CButton run, help, plain;
    ASSERT_TRUE(run.Create("Run", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 24), &parent, 21));
    ASSERT_TRUE(help.Create("Help", WS_CHILD | WS_VISIBLE, CRect(90, 0, 80, 24), &parent, 22));
    ASSERT_TRUE(plain.Create("Close", WS_CHILD | WS_VISIBLE, CRect(180, 0, 80, 24), &parent, 23));
    CStatic label;
    ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE, CRect(0, 40, 50, 20), &parent, 24));
    // A null type means the "ICON" type, so each round loads its expected icon through the
    // matching LoadIcon overload.
    const struct {
        const char* type;
        unsigned picture;
    } kinds[] = {{"PNG", 9102}, {nullptr, 9104}};  // a "PNG" resource, an "ICON" one
    for (const auto& k : kinds) {
        // Clears the last round's pictures, so the second round cannot pass on icons left by the
        // first.
        run.SetIcon(nullptr);
        help.SetIcon(nullptr);
        const plat::ui::ButtonPicture pictures[] = {
            {21, k.picture}, {22, k.picture}, {23, 9199}, {24, k.picture}, {99, k.picture}};
        // Of the five entries 21 and 22 count. 23 names a picture that does not exist, 24 is a
        // static and 99 is no control, and these must not stop the rest.
        EXPECT_EQ(plat::ui::SetButtonPictures(&parent, plat::ThisModule(), k.type, pictures), 2);
        HICON icon = k.type ? LoadIcon(plat::ThisModule(), k.type, k.picture) : LoadIcon(plat::ThisModule(), k.picture);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(run.GetIcon(), icon);
        EXPECT_EQ(help.GetIcon(), icon);
        EXPECT_EQ(plain.GetIcon(), nullptr);
        // The Qt button is checked as well as the handle, since a stored handle alone would not
        // show that a picture is drawn.
        EXPECT_FALSE(static_cast<QPushButton*>(run.GetWidget())->icon().isNull());
        EXPECT_TRUE(static_cast<QPushButton*>(plain.GetWidget())->icon().isNull());
    }
    // With no parent there is nothing to look in, and the count is 0.
    EXPECT_EQ(plat::ui::SetButtonPictures(nullptr, plat::ThisModule(), "PNG", {}), 0);
    parent.DestroyWindow();
}

TEST_F(Pictures, WindowsKeepABigAndASmallIcon) {
    HICON icon = LoadIcon(plat::ThisModule(), "PNG", 9102);
    ASSERT_NE(icon, nullptr);
    CWnd w;
    ASSERT_TRUE(w.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    // Qt reports the application's icon for a window that has none of its own, so a window without
    // an icon is either null or has the same cache key.
    EXPECT_TRUE(w.GetWidget()->windowIcon().isNull() ||
                w.GetWidget()->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    EXPECT_EQ(w.SetIcon(icon, TRUE), nullptr);
    // The small slot returns null although the big one is already filled: each slot has its own
    // previous icon.
    EXPECT_EQ(w.SetIcon(icon, FALSE), nullptr);
    EXPECT_EQ(w.GetIcon(TRUE), icon);
    EXPECT_EQ(w.GetIcon(FALSE), icon);
    EXPECT_FALSE(w.GetWidget()->windowIcon().isNull());
    // Removing the big icon hands it back and must leave the small one alone.
    EXPECT_EQ(w.SetIcon(nullptr, TRUE), icon);
    EXPECT_EQ(w.GetIcon(TRUE), nullptr);
    EXPECT_EQ(w.GetIcon(FALSE), icon);
    w.DestroyWindow();
}

}  // namespace

// An SVG drawing becomes an icon of the size asked; the grey face keeps the shape and its
// transparency and loses the colour. Text that is no drawing gives no icon.
TEST_F(Pictures, SvgTextIsDrawnAsAnIconInColourAndInGrey) {
    // The square covers 2 to 6 of an 8-unit drawing. Drawn at 16 pixels it covers 4 to 12, so (8,
    // 8) lies inside it and (1, 1) in the transparent margin.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
        R"(<rect x="2" y="2" width="4" height="4" fill="#ff0000"/></svg>)";
    HICON colour = IconFromSvg(svg, 16);
    // The third argument asks for the grey face; the colour and grey faces of one drawing must be
    // different handles.
    HICON grey = IconFromSvg(svg, 16, true);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(colour, grey);
    EXPECT_EQ(IconFromSvg(svg, 16), colour);  // one handle per drawing, size and face
    EXPECT_NE(IconFromSvg(svg, 24), colour);
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconSize(colour, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // Text that does not draw is refused at a good size, and a good drawing is refused at size 0
    // and at -3, so both arguments are checked.
    for (const auto& [text, size] : {std::pair<std::string, int>{"", 16}, {"not a picture", 16},
                                     {"<svg", 16}, {svg, 0}, {svg, -3}})
        EXPECT_EQ(IconFromSvg(text, size), nullptr) << text << " " << size;

    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurPictureParent", "p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CStatic s;
    ASSERT_TRUE(s.Create("text", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 16), &parent, 77));
    auto* label = static_cast<QLabel*>(s.GetWidget());
    // This static was created without a type style and still takes the icon, unlike SetBitmap,
    // which needs SS_BITMAP first.
    EXPECT_EQ(s.SetIcon(colour), nullptr);
    EXPECT_EQ(s.GetIcon(), colour);
    QImage image = label->pixmap().toImage();
    ASSERT_EQ(image.width(), 16);
    EXPECT_EQ(image.pixelColor(8, 8).rgba(), qRgba(255, 0, 0, 255));  // the square, scaled by 2
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);                      // its transparent margin
    // The swap returns the icon it replaces, and the label must be redrawn with the new one.
    EXPECT_EQ(s.SetIcon(grey), colour);
    image = label->pixmap().toImage();
    // qGray weighs red by 11/32, so pure red becomes 87 in all three channels while the alpha
    // stays 255.
    EXPECT_EQ(image.pixelColor(8, 8).rgba(), qRgba(qGray(qRgb(255, 0, 0)), qGray(qRgb(255, 0, 0)),
                                                   qGray(qRgb(255, 0, 0)), 255));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(s.SetIcon(nullptr), grey);
    EXPECT_TRUE(label->pixmap().isNull());
    parent.DestroyWindow();
}
