/*
 * Tests how icons decoded from PNG resources reach image lists, tree items and drag images. A
 * static initializer registers one good and one undecodable resource before the tests run, and the
 * tests load the good one by its id, 9001. Each test begins with EnsureApplication, because the
 * widgets and icons need the application object. The drag state is reached through static
 * CImageList calls and so outlives a single list, which is why the drag test ends its drag before
 * it returns.
 */
#include <QIcon>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

// 2 x 3 RGBA picture.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9,
    0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
    0xcf, 0xc0, 0xf0, 0x1f, 0x0a, 0xd1, 0x18, 0x00, 0x9e, 0x7c, 0x0b, 0xf5, 0x0c, 0x7e, 0x69,
    0xbb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// Registered under the ICON type like the real picture, so loading 9002 passes the lookup and
// fails at decoding, while 9003 has no entry at all.
const char kNotAPicture[] = "not a picture";

// Initializing this constant runs the lambda before main, and the registration is what matters,
// not the value. The entries array is local to the lambda; the bytes it points to have static
// storage.
const bool g_registered = [] {
    const plat::ResourceEntry entries[] = {
        {"ICON", 9001, 0, kPng, sizeof kPng},
        {"ICON", 9002, 0, kNotAPicture, sizeof kNotAPicture},
    };
    plat::RegisterResources(plat::ThisModule(), entries);
    return true;
}();

TEST(Icons, LoadFromTheModulesPngResources) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    HICON icon = LoadIcon(plat::ThisModule(), 9001);
    ASSERT_NE(icon, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconSize(icon, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(LoadIcon(plat::ThisModule(), 9001), icon);  // one handle per icon
    EXPECT_EQ(LoadIcon(nullptr, 9001), icon);             // the chain finds the same one
    // Found but undecodable, then not found: both end in a null handle.
    EXPECT_EQ(LoadIcon(plat::ThisModule(), 9002), nullptr);
    EXPECT_EQ(LoadIcon(plat::ThisModule(), 9003), nullptr);
    EXPECT_FALSE(GetIconSize(nullptr, w, h));
}

TEST(Icons, ImageListsKeepTheirOrderAndSkipNullIcons) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CImageList list;
    HICON icon = LoadIcon(plat::ThisModule(), 9001);
    EXPECT_EQ(list.Add(icon), -1);  // not created
    // 4 is the initial room and 10 the growth step. Neither counts as an image, so the first Add
    // still gives index 0.
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 10));
    EXPECT_EQ(list.Add(icon), 0);
    // A refused icon takes no index: the next Add gives 1, and three calls leave two images.
    EXPECT_EQ(list.Add(nullptr), -1);
    // The same handle may be added again and gets an entry of its own.
    EXPECT_EQ(list.Add(icon), 1);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetIcon(1), icon);
    // With two images the valid indices are 0 and 1, so 2 and -1 are the nearest ones outside.
    EXPECT_EQ(list.GetIcon(2), nullptr);
    EXPECT_EQ(list.GetIcon(-1), nullptr);
    EXPECT_FALSE(CImageList().Create(0, 16, 0, 0, 0));
}

TEST(Icons, TreeItemsDrawTheirPicturesFromTheList) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurIconParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 7));
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24, 2, 10));
    list.Add(LoadIcon(plat::ThisModule(), 9001));
    // The item gets its picture index before the tree has a list, so the tree must remember it
    // until SetImageList.
    HTREEITEM early = tree.InsertItem("before the list", 0, 0);
    HTREEITEM plain = tree.InsertItem("plain");
    auto* view = static_cast<QTreeWidget*>(tree.GetWidget());
    EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());  // no list yet
    // SetImageList returns the list it replaces: null here, &list when it is taken off below.
    EXPECT_EQ(tree.SetImageList(&list, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &list);
    EXPECT_FALSE(view->topLevelItem(0)->icon(0).isNull());  // painted when the list came
    EXPECT_TRUE(view->topLevelItem(1)->icon(0).isNull());
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(early, image, selected));
    EXPECT_EQ(image, 0);
    EXPECT_FALSE(tree.GetItemImage(plain, image, selected));
    ASSERT_TRUE(tree.SetItemImage(plain, 0, 5));  // an index beyond the list draws nothing
    ASSERT_TRUE(tree.GetItemImage(plain, image, selected));
    EXPECT_EQ(selected, 5);
    EXPECT_FALSE(tree.GetItemImage(TVI_ROOT, image, selected));
    EXPECT_FALSE(tree.GetItemImage(tree.InsertItem("no pictures"), image, selected));
    // Taking the list off must also clear the icons already painted on items.
    EXPECT_EQ(tree.SetImageList(nullptr, TVSIL_NORMAL), &list);
    EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
    parent.DestroyWindow();
}

TEST(Icons, ADragImageShowsTheItemAndFollowsTheMoves) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CWnd parent;
    ASSERT_TRUE(parent.Create("DarurIconParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 7));
    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_COLOR24, 1, 1));
    icons.Add(LoadIcon(plat::ThisModule(), 9001));
    tree.SetImageList(&icons, TVSIL_NORMAL);
    HTREEITEM item = tree.InsertItem("a long item text", 0, 0);
    EXPECT_EQ(tree.CreateDragImage(nullptr), nullptr);
    // The caller owns the list that CreateDragImage returns.
    std::unique_ptr<CImageList> image(tree.CreateDragImage(item));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetImageCount(), 1);
    // The picture is 16 wide; 40 is a loose lower bound for the text, so the test does not hang on
    // one font.
    EXPECT_GT(image->Width(), 16 + 40);  // the picture and the text
    // The list holds a single image, so index 1 is refused, and the failed call must leave no drag
    // behind.
    EXPECT_FALSE(image->BeginDrag(1, CPoint(0, 0)));
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    // BeginDrag sets the picture and its hot spot but shows nothing yet; DragEnter does that.
    ASSERT_TRUE(image->BeginDrag(0, CPoint(15, 15)));
    EXPECT_FALSE(CImageList::IsDragImageShown());
    CImageList::DragEnter(&parent, CPoint(40, 50));
    POINT at{}, hot{};
    EXPECT_EQ(CImageList::GetDragImage(&at, &hot), image.get());
    // DragEnter takes a point relative to the window and GetDragImage reports screen coordinates,
    // so the point is converted before the comparison.
    CPoint screen(40, 50);
    parent.ClientToScreen(&screen);
    EXPECT_EQ(at.x, screen.x);
    EXPECT_EQ(at.y, screen.y);
    EXPECT_TRUE(CImageList::IsDragImageShown());
    CImageList::DragMove(CPoint(300, 310));
    CImageList::GetDragImage(&at, &hot);
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(hot.y, 15);
    // Hiding does not end the drag: the same image can be shown again without another BeginDrag.
    CImageList::DragShowNolock(FALSE);
    EXPECT_FALSE(CImageList::IsDragImageShown());
    CImageList::DragShowNolock(TRUE);
    CImageList::DragLeave(&parent);
    EXPECT_FALSE(CImageList::IsDragImageShown());
    // DragLeave only hid the image. EndDrag forgets it, after which there is no drag image and
    // DragMove fails.
    CImageList::EndDrag();
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));
    parent.DestroyWindow();
}

}  // namespace
