/*
 * Supplies the fixed texts and pictures of a viewer window's commands in English or Russian: menu
 * bar, context menu, toolbar ids, button tips, the reasons shown for grayed commands, and the
 * button drawings. Everything is keyed by the numeric command id, so one id ties together a menu
 * item, its tip, its drawing and its reason text. Nothing here runs a command or decides whether
 * it is enabled; callers pass in an id, or an id with a cause, and get back data or strokes on
 * their device context. The only state kept between calls is the two toolbar id lists, and the
 * language is asked for again on each call.
 */
#include "FrameMenus.h"

#include "plat/resources.h"
#include "plat/ui/dc.h"

namespace {

// The language is read from the platform on each call and not cached, so a menu or tip built after
// a language change comes out in the new language, while menus already built keep their old text.
bool russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

// English and Russian text of an item.
MenuItem item(UINT id, const char* en, const char* ru) {
    // Within the text, & marks the mnemonic letter and a tab separates the label from the
    // shortcut. The shortcut is display text only; writing it here binds no key.
    return MenuItem(id, russian() ? ru : en);
}
// A submenu entry carries id 0, because picking it opens its items and sends no command. The items
// are taken by value and moved in, so nested popups can be written inline.
MenuItem popup(const char* en, const char* ru, std::vector<MenuItem> items) {
    return MenuItem(0, russian() ? ru : en, std::move(items));
}
// A default-constructed MenuItem stands for a separator; code that walks a menu tests separator()
// before it uses the id.
MenuItem sep() {
    return MenuItem();
}

}  // namespace

// The whole tree is built anew on each call, from the innermost popup outwards, and belongs to the
// caller. Other code relies on two ids in it: 2265 marks the popup that receives the recent files,
// which are inserted before that item, and 2273 is a plain item here that is given the map formats
// as a submenu when its popup is shown. Moving either item to another popup moves those additions
// with it.
std::vector<MenuItem> FrameMenuBar() {
    return {
        popup("&File", "&Файл",
              {popup("Open", "Открыть",
                     {item(1912, "&Open raster layer \tCtrl+O", "&Растровый слой \tCtrl+O"),
                      item(2289, "Open &vector layer\tCtrl+K", "&Векторный слой\tCtrl+K"),
                      item(1898, "Open &RGB \tCtrl+R", "&RGB \tCtrl+R")}),
               item(2261, "A&dvanced \tCtrl+A", "&Дополнительно \tCtrl+A"), sep(),
               item(1920, "&Close \tCtrl+C", "&Закрыть \tCtrl+C"), sep(),
               popup("Save as", "Сохранить как",
                     {item(2262, "Save raster &as... \tCtrl+S", "Сохранить &растр как... \tCtrl+S"),
                      item(2293, "Save vector file as...", "Сохранить векторный файл как...")}),
               item(2263, "Save s&ubset \tCtrl+Shift+S", "Сохранить &фрагмент \tCtrl+Shift+S"),
               sep(), item(2264, "&Print \tCtrl+P", "&Печать \tCtrl+P"), sep(),
               item(2265, "E&xit \tAlt+F4", "В&ыход \tAlt+F4")}),
        popup("&Mode", "&Режим",
              {item(1900, "&Pointer \tCtrl+1", "&Указатель \tCtrl+1"),
               item(1893, "&Hand \tCtrl+2", "&Рука \tCtrl+2"),
               item(1902, "Zoom &In \tCtrl+3", "&Увеличение \tCtrl+3"),
               item(1904, "Zoom &Out \tCtrl+4", "У&меньшение \tCtrl+4"), sep(),
               item(1916, "Profile along &X axis \tCtrl+5", "Профиль вдоль оси &X \tCtrl+5"),
               item(1919, "Profile along &Y axis \tCtrl+6", "Профиль вдоль оси &Y \tCtrl+6"), sep(),
               item(1923, "&Distance measurement \tCtrl+7", "Измерение &расстояния \tCtrl+7")}),
        popup("&Image", "&Изображение",
              {popup("&Mode", "&Режим",
                     {item(2267, "&Gray scale \tCtrl+Y", "&Оттенки серого \tCtrl+Y"),
                      item(2268, "&Pseudocolor \tCtrl+U", "&Псевдоцвет \tCtrl+U")}),
               item(1924, "&Histogram \tCtrl+L", "&Гистограмма \tCtrl+L"),
               item(1917, "&Brightness / Contrast \tCtrl+B", "&Яркость / контраст \tCtrl+B"), sep(),
               item(2269, "Affine transformations \tCtrl+G", "Аффинные преобразования \tCtrl+G"),
               sep(), item(2192, "Information \tCtrl+I", "Информация \tCtrl+I")}),
        popup("&Analysis", "&Анализ",
              {item(2270, "Zoom &In \t+", "&Увеличить \t+"),
               item(2271, "Zoom &Out \t-", "У&меньшить \t-"),
               item(1915, "Scale &1:1 \tCtrl+D", "Масштаб &1:1 \tCtrl+D"),
               item(1911, "Fit image to &window \tCtrl+E", "Изображение по &окну \tCtrl+E"),
               item(1895, "Fit window to i&mage \tCtrl+F", "Окно по &изображению \tCtrl+F"), sep(),
               item(1906, "&Statistics \tCtrl+T", "&Статистика \tCtrl+T"), sep(),
               item(1921, "Select &area of interest \tCtrl+W", "Выбрать &область интереса \tCtrl+W"),
               sep(), item(1922, "&Pointer \tCtrl+N", "&Указатель \tCtrl+N"),
               item(1926, "Magnifying glass \tCtrl+X", "Лупа \tCtrl+X"),
               item(2272, "&Sun lighting \tCtrl+V", "&Солнечное освещение \tCtrl+V"),
               item(1967, "AOI manager \tCtrl+H", "Менеджер областей \tCtrl+H"),
               // Ctrl+T belongs to Statistics; the tie points have no shortcut.
               item(2276, "&Tie points", "&Опорные точки")}),
        popup("Vector", "Вектор",
              {item(2273, "&Map options", "&Параметры карты"),
               item(2291, "Edit Vector Layer", "Редактировать векторный слой"),
               item(2292, "Vector Edit Toolbox", "Инструменты редактирования")}),
        popup("&Referencing", "&Привязка",
              {item(2274, "&Show map \tCtrl+M", "&Показать карту \tCtrl+M"), sep(),
               item(2275, "Projection \tCtrl+J", "Проекция \tCtrl+J"), sep(),
               item(1877, "Map viewer \tCtrl+8", "Просмотр карты \tCtrl+8")}),
        popup("&View", "&Вид",
              {popup("&Application Look", "&Оформление",
                     {item(2251, "Office &2000", "Office &2000"), item(2252, "Office &XP", "Office &XP"),
                      item(2255, "&Windows XP", "&Windows XP"), item(2253, "Office 200&3", "Office 200&3"),
                      item(2254, "Visual Studio 200&5", "Visual Studio 200&5"),
                      item(2287, "Visual Studio 200&8", "Visual Studio 200&8"),
                      popup("Office 200&7", "Office 200&7",
                            {item(2256, "&Blue Style", "&Синий стиль"),
                             item(2257, "B&lack Style", "&Чёрный стиль"),
                             item(2258, "&Aqua Style", "&Морской стиль"),
                             item(2259, "&Silver Style", "С&еребристый стиль")}),
                      item(2288, "Windows &7", "Windows &7")})}),
    };
}

// The list ends with a separator on purpose: ShowContextMenu appends the popups of the single
// views behind it. Several ids differ from those of the menu bar for like-named items, for example
// 1879 here and 2270 there for zooming in, so the two sets must be handled separately.
std::vector<MenuItem> FrameContextMenu() {
    return {item(1883, "Load frame", "Загрузить фрагмент"),
            item(1885, "Save frame", "Сохранить фрагмент"), sep(),
            item(1887, "Load frame to window", "Загрузить фрагмент в окно"),
            item(1889, "Save frame to file", "Сохранить фрагмент в файл"), sep(),
            item(1882, "Save as", "Сохранить как"), sep(),
            item(1879, "Zoom In", "Увеличить"), item(1880, "Zoom Out", "Уменьшить"),
            item(1881, "Scale 1:1", "Масштаб 1:1"),
            item(2310, "Fit image to window", "Изображение по окну"), sep()};
}

const std::vector<UINT>& MainToolBarCommands() {
    // The list is built on the first call and lives until the program ends, so callers may keep
    // the reference. Each id in it has its own case in ToolBarTip and in DrawToolBarButton; an id
    // added without them would show an empty tip and a bare square.
    static const std::vector<UINT> ids{1912, 1898, 2289, 2261, 1920, 1900, 1893, 1902,
                                       1904, 1916, 1919, 1923, 1895, 1911, 1915, 1906,
                                       1922, 1926, 1921, 1924, 1917, 2192, 1967, 1876};
    return ids;
}

const std::vector<UINT>& MapToolBarCommands() {
    // Both ids share one globe-like drawing in DrawToolBarButton, so only their tips tell the two
    // buttons apart.
    static const std::vector<UINT> ids{1877, 2216};
    return ids;
}

// The returned pointers are string literals, so they stay valid and must not be freed. The
// shortcuts are typed into these texts separately from the menu texts: changing Ctrl+K for 2289,
// say, means editing both this function and FrameMenuBar.
const char* ToolBarTip(UINT id) {
    const bool ru = russian();
    switch (id) {
        case 1912: return ru ? "Открыть растровый файл ( Ctrl+O )" : "Open raster file ( Ctrl+O )";
        case 1898: return ru ? "Открыть RGB ( Ctrl+R )" : "Open RGB ( Ctrl+R )";
        case 2289: return ru ? "Открыть векторный слой ( Ctrl+K )" : "Open vector layer ( Ctrl+K )";
        case 2261: return ru ? "Дополнительно ( Ctrl+A )" : "Advanced ( Ctrl+A )";
        case 1920: return ru ? "Закрыть ( Ctrl+C )" : "Close ( Ctrl+C )";
        case 1900: return ru ? "Указатель ( Ctrl+1 )" : "Pointer ( Ctrl+1 )";
        case 1893: return ru ? "Рука ( Ctrl+2 )" : "Hand ( Ctrl+2 )";
        case 1902: return ru ? "Увеличение ( Ctrl+3 )" : "Zoom in ( Ctrl+3 )";
        case 1904: return ru ? "Уменьшение ( Ctrl+4 )" : "Zoom out ( Ctrl+4 )";
        case 1916: return ru ? "Профиль вдоль X ( Ctrl+5 )" : "Profile along X ( Ctrl+5 )";
        case 1919: return ru ? "Профиль вдоль Y ( Ctrl+6 )" : "Profile along Y ( Ctrl+6 )";
        case 1923: return ru ? "Измерение расстояния ( Ctrl+7 )" : "Distance measurement ( Ctrl+7 )";
        case 1895: return ru ? "Окно по изображению ( Ctrl+F )" : "Fit window to image ( Ctrl+F )";
        case 1911: return ru ? "Изображение по окну ( Ctrl+E )" : "Fit image to window ( Ctrl+E )";
        case 1915: return ru ? "Масштаб 1:1 ( Ctrl+D )" : "Scale 1:1 ( Ctrl+D )";
        case 1906: return ru ? "Статистика ( Ctrl+T )" : "Statistics ( Ctrl+T )";
        case 1922: return ru ? "Указатель ( Ctrl+N )" : "Pointer ( Ctrl+N )";
        case 1926: return ru ? "Лупа ( Ctrl+X )" : "Magnifying glass ( Ctrl+X )";
        case 1921: return ru ? "Область интереса ( Ctrl+W )" : "Area of interest ( Ctrl+W )";
        case 1924: return ru ? "Гистограмма ( Ctrl+L )" : "Histogram ( Ctrl+L )";
        case 1917: return ru ? "Яркость / контраст ( Ctrl+B )" : "Brightness / contrast ( Ctrl+B )";
        case 2192: return ru ? "Информация ( Ctrl+I )" : "Information ( Ctrl+I )";
        case 1967: return ru ? "Менеджер областей ( Ctrl+H )" : "AOI manager ( Ctrl+H )";
        case 1876: return ru ? "Справка ( Ctrl+Z )" : "Help ( Ctrl+Z )";
        case 1877: return ru ? "Просмотр карты ( Ctrl+8 )" : "Map viewer ( Ctrl+8 )";
        case 2216: return ru ? "Параметры KML ( Ctrl+9 )" : "KML options ( Ctrl+9 )";
        // An unknown id gives an empty string and not a null pointer, so the result can be used as
        // text without a check.
        default: return "";
    }
}

// Works in two stages. Most causes determine the text by themselves and return from the first
// switch; only ViewCannot leaves it and lets the command id choose the text in the second one.
std::string DisabledReasonText(UINT id, DisabledCause cause) {
    const bool ru = russian();
    switch (cause) {
        // An enabled command has no reason to show, so the text is empty.
        case DisabledCause::None: return "";
        case DisabledCause::Busy:
            return ru ? "Подождите: выполняется задание" : "Wait: a job is running";
        case DisabledCause::NoImage:
            return ru ? "Сначала откройте изображение" : "Open an image first";
        case DisabledCause::NotHere:
            return ru ? "Недоступно в этом окне просмотра" : "Not offered in this viewer";
        case DisabledCause::Affine:
            return ru ? "Недоступно при аффинных преобразованиях"
                      : "Not available while the affine transformations are on";
        case DisabledCause::NoGeoref:
            return ru ? "У изображения нет географической привязки"
                      : "The image has no georeference";
        case DisabledCause::NoMapViewer:
            return ru ? "Просмотр карты не установлен" : "The map viewer is not installed";
        case DisabledCause::NoMap:
            return ru ? "Нет карты для этого изображения" : "No map covers this image";
        // Here the text depends on the asking command as well: 1917 is told to close the
        // histogram, and any other id, such as 1924, is told to close Brightness / Contrast.
        case DisabledCause::OtherDialog:
            if (id == 1917)
                return ru ? "Сначала закройте гистограмму" : "Close the histogram first";
            return ru ? "Сначала закройте «Яркость / контраст»"
                      : "Close Brightness / Contrast first";
        case DisabledCause::NoSelection:
            return ru ? "Сначала выберите область интереса (Ctrl+W)"
                      : "Select the area of interest first (Ctrl+W)";
        // The active image lacks something this command needs. What that is depends on the
        // command, so control goes on to the switch over the id.
        case DisabledCause::ViewCannot:
            break;
    }
    // Reached only for ViewCannot, or for a cause value without a case above. Commands without a
    // more exact explanation get the general sentence at the end.
    switch (id) {
        case 1906:
            return ru ? "Статистика изображения ещё не готова"
                      : "The image statistics are not ready yet";
        case 1916: case 1919:
            return ru ? "У изображения нет пирамиды просмотра" : "The image has no display pyramid";
        case 2242:
            return ru ? "Изображение не является стереопарой" : "The image is not a stereo pair";
        default:
            return ru ? "Активное изображение этого не позволяет"
                      : "The active image does not offer this";
    }
}

// Kept apart from DisabledReasonText because it belongs to no DisabledCause: OnUpdateCmdUI uses it
// for item 2273 when the number of map formats is zero.
std::string NoMapFormatsText() {
    return russian() ? "Форматы карт не установлены" : "No map formats are installed";
}

// Clears the button's background and draws its symbol with one-pixel lines. The box only bounds
// the background: the strokes use fixed coordinates from 1 to 15, relative to the origin of the dc
// and not to box.left and box.top, so the dc must have its origin at the corner of the button.
void DrawToolBarButton(UINT id, CDC& dc, const RECT& box) {
    CBrush back(RGB(240, 240, 240));
    dc.FillRect(&box, &back);
    CPen pen(PS_SOLID, 1, RGB(30, 60, 120));
    // The previous pen is kept so that it can be put back at the end. No brush is selected, so the
    // ellipses below are filled with whatever brush the dc already holds.
    CGdiObject* oldPen = dc.SelectObject(static_cast<CGdiObject*>(&pen));
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    // The four sides run head to tail. LineTo leaves out its end pixel, but each corner is also
    // the start of the next side, so the outline closes without gaps.
    auto frameBox = [&](int l, int t, int r, int b) {
        line(l, t, r, t);
        line(r, t, r, b);
        line(r, b, l, b);
        line(l, b, l, t);
    };
    switch (id) {
        case 1912: case 1898: case 2289:  // a folder
            frameBox(2, 5, 13, 13);
            line(2, 5, 5, 3);
            line(5, 3, 8, 5);
            // Three 3 by 3 squares, red, green and blue, side by side from x = 4 to x = 13, tell
            // the RGB command from the plain folder.
            if (id == 1898) {
                CBrush r(RGB(220, 0, 0)), g(RGB(0, 170, 0)), b(RGB(0, 0, 220));
                RECT rr{4, 8, 7, 11}, rg{7, 8, 10, 11}, rb{10, 8, 13, 11};
                dc.FillRect(&rr, &r);
                dc.FillRect(&rg, &g);
                dc.FillRect(&rb, &b);
            }
            // The vector variant of the folder gets a single slanted stroke instead.
            if (id == 2289) line(4, 11, 11, 7);
            break;
        case 1920: line(3, 3, 12, 12); line(12, 3, 3, 12); break;
        case 1900: case 1922: line(4, 2, 4, 13); line(4, 2, 11, 9); line(11, 9, 4, 9); break;
        // Four fingers, at x = 4, 6, 8 and 10, stand on top of the palm.
        case 1893: frameBox(4, 6, 11, 13); for (int x = 4; x <= 10; x += 2) line(x, 2, x, 6); break;
        // The three scale commands share a magnifying glass. 1904 adds a horizontal stroke, a
        // minus; 1902 adds that and a vertical one, a plus; 1915 leaves the lens empty.
        case 1902: case 1904: case 1915:
            dc.Ellipse(2, 2, 11, 11);
            line(9, 9, 14, 14);
            if (id != 1915) line(4, 6, 9, 6);
            if (id == 1902) line(6, 4, 6, 9);
            break;
        case 1916: line(1, 8, 14, 8); line(1, 12, 4, 5); line(4, 5, 8, 10); line(8, 10, 14, 4); break;
        case 1919: line(8, 1, 8, 14); line(4, 1, 11, 4); line(11, 4, 6, 8); line(6, 8, 12, 14); break;
        case 1923: line(2, 13, 13, 2); line(2, 10, 2, 13); line(2, 13, 5, 13); line(13, 2, 13, 5); line(13, 2, 10, 2); break;
        case 1895: frameBox(1, 1, 14, 14); frameBox(4, 4, 11, 11); break;
        case 1911: frameBox(3, 3, 12, 12); line(1, 1, 4, 4); line(14, 14, 11, 11); break;
        case 1906: case 1924:
            // Draws bars at x = 3, 6, 9 and 12 rising from y = 14. The remainder gives each its
            // height: for x = 3, 21 % 11 = 10 and the top is at 14 - 10 - 2 = 2; the following
            // tops are 3, 4 and 5. As the remainder lies between 0 and 10, a top never leaves the
            // range 2 to 12.
            for (int x = 3; x <= 12; x += 3) line(x, 14, x, 14 - (x * 7) % 11 - 2);
            break;
        case 1926: dc.Ellipse(1, 1, 12, 12); line(10, 10, 14, 14); line(11, 11, 14, 14); break;
        case 1921: case 1967:
            // A dashed rectangle: one-pixel steps at 2, 5, 8 and 11 along the top and bottom
            // edges, then the same along the left and right edges.
            for (int x = 2; x < 14; x += 3) { line(x, 2, x + 1, 2); line(x, 13, x + 1, 13); }
            for (int y = 2; y < 14; y += 3) { line(2, y, 2, y + 1); line(13, y, 13, y + 1); }
            break;
        case 1917: dc.Ellipse(3, 3, 13, 13); line(8, 1, 8, 3); line(8, 13, 8, 15); line(1, 8, 3, 8); line(13, 8, 15, 8); break;
        case 2192: case 2261: dc.Ellipse(2, 2, 14, 14); line(8, 7, 8, 11); line(8, 5, 8, 5); break;
        case 1876: dc.Ellipse(2, 2, 14, 14); line(6, 5, 10, 5); line(10, 5, 10, 8); line(10, 8, 8, 9); line(8, 11, 8, 11); break;
        case 1877: case 2216:
            dc.Ellipse(2, 2, 14, 14);
            line(2, 8, 14, 8);
            line(8, 2, 8, 14);
            break;
        // An id without its own symbol still gets a visible button, a plain square.
        default: frameBox(3, 3, 12, 12); break;
    }
    // The local pen must be out of the dc before it is destroyed at the end of this function,
    // since a GDI object may not be deleted while it is selected.
    dc.SelectObject(oldPen);
}
