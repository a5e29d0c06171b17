/*
 * Shared helpers for the display tool dialogs: building the brightness curves of a block set,
 * moving numbers in and out of edit controls, creating a dialog from a template built in memory,
 * and drawing markers, edges and histogram plots. The curve builder reads histograms through the
 * view and passes them to the curve code, so a caller needs no knowledge of the view's channel
 * numbering. The template code keeps the texts and the template in objects held by the caller,
 * because the dialog works with pointers into them. The drawing helpers change the selected pen or
 * brush and put a valid object back before their own go out of scope.
 */
#include "ToolDialogs.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "DisplayTables.h"
#include "GlobalSettings.h"
#include "plat/ui/wnd.h"

// Curves are written at the absolute index k, not relative to first, and the loop stops at index 4
// however large count is. For example, first 1 and count 3 fill curves[1] to curves[3] and leave
// curves[0] alone.
void BuildToolCurves(CViewVirtual* view, const BrightnessBlock* set, int first, int count,
                     unsigned char (*curves)[256]) {
    // The width is widened before the multiplication, so a large image does not overflow 32 bits.
    // Without a view the count is 0.
    const int64_t pixels = view ? static_cast<int64_t>(view->ImageWidth()) * view->ImageHeight() : 0;
    for (int k = first; k < first + count && k < 4; ++k) {
        uint32_t hist[256] = {};
        // The histogram is requested only for a block with equalization switched on. Block 0 asks
        // for channel 1 and blocks 1 to 3 ask for channels 3 to 5, so channel 2 is skipped. If the
        // view refuses, the curve is built without a histogram.
        const bool have = view && set[k].settings[kBrEqualize] && view->ViewProc(1, hist, k == 0 ? 1 : k + 2);
        BuildBaseCurve(curves[k], set[k], have ? hist : nullptr, pixels, HistBackgroundIndex());
    }
}

// Empty or non-numeric text gives 0, because atoi reports no error. The zeroed buffer is one byte
// longer than the length passed, which keeps the text terminated.
int EditNumber(CWnd* dialog, int id) {
    char text[256] = {};
    dialog->GetDlgItemText(id, text, 255);
    return std::atoi(text);
}

void SetEditNumber(CWnd* dialog, int id, int value) {
    dialog->SetDlgItemText(id, std::to_string(value).c_str());
}

std::string CaptionWithTitle(const char* caption, const char* title) {
    return std::string(caption ? caption : "") + " ( " + (title ? title : "") + " )";
}

#include "ToolStrings.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/showevents.h"
#include <vector>

const char* TemplateTexts::operator()(int id) { return Keep(ToolString(id)); }

// The dialog is given the address of the template inside keep, so keep has to stay alive as long
// as the dialog may use it. A second call replaces the template held there before.
BOOL CreateFromToolTemplate(CDialog& dialog, CWnd* parent, std::unique_ptr<ToolTemplate>& keep,
                            void (*fill)(ToolTemplate&)) {
    keep = std::make_unique<ToolTemplate>();
    fill(*keep);
    dialog.SetTemplate(&keep->t);
    // The qualified call bypasses a derived Create, so a dialog whose own Create calls this helper
    // does not recurse.
    if (!dialog.CDialog::Create(parent)) return FALSE;
    plat::ui::SendShowMessages(&dialog);
    return TRUE;
}

// The returned pointer refers to the string stored in m_texts, so it must not be used after this
// object is gone.
const char* TemplateTexts::Keep(std::string text) {
    m_texts.push_back(std::move(text));
    return m_texts.back().c_str();
}

// The test is half-open like a RECT: with left 10, right 20 and grow 2, x from 8 to 21 is inside
// and 22 is outside.
bool InsideGrown(const RECT& r, int grow, CPoint p) {
    return p.x >= r.left - grow && p.x < r.right + grow && p.y >= r.top - grow && p.y < r.bottom + grow;
}

void DrawLevelMarker(CDC* dc, int x, int top, bool filled, bool down) {
    CPen pen(PS_SOLID, 1, 0);
    CBrush brush(0);
    CGdiObject* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = filled ? dc->SelectObject(&brush) : dc->SelectStockObject(NULL_BRUSH);
    POINT pts[3] = {{x, top}, {x - 4, top + 7}, {x + 3, top + 7}};
    if (down) {
        pts[0] = POINT{x, top + 7};
        pts[1] = POINT{x - 4, top};
        pts[2] = POINT{x + 3, top};
    }
    dc->Polygon(pts, 3);
    // A null old object means there is nothing to restore, so a stock object is selected instead.
    // Either way the local brush and pen are out of the device context before they are destroyed.
    if (oldBrush)
        dc->SelectObject(oldBrush);
    else
        dc->SelectStockObject(WHITE_BRUSH);
    if (oldPen)
        dc->SelectObject(oldPen);
    else
        dc->SelectStockObject(BLACK_PEN);
}

void SunkenEdge(CDC* dc, const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    dc->FillSolidRect(r.left, r.top, w, 1, kToolShadow);
    dc->FillSolidRect(r.left, r.top, 1, h, kToolShadow);
    // The highlight is drawn after the shadow and so wins the two shared corners, top right and
    // bottom left.
    dc->FillSolidRect(r.left, r.bottom - 1, w, 1, kToolHighlight);
    dc->FillSolidRect(r.right - 1, r.top, 1, h, kToolHighlight);
    dc->FillSolidRect(r.left + 1, r.top + 1, w - 2, 1, kToolDarkShadow);
    dc->FillSolidRect(r.left + 1, r.top + 1, 1, h - 2, kToolDarkShadow);
}

void DrawHistogramPlot(CDC* dc, const RECT& area, double scale, const int* bars, const int* displayBars,
                       COLORREF lineColour) {
    dc->FillSolidRect(&area, GetSysColor(COLOR_BTNFACE));
    CPen black(PS_SOLID, 1, 0), line(PS_SOLID, 1, lineColour);
    CGdiObject* old = dc->SelectObject(&black);
    const int bottom = static_cast<int>(area.bottom);
    // Half-level steps keep the bars free of gaps when the plot is stretched. At scale 0.5, i = 10
    // and 11 land on neighbouring columns and both use bars[5]; at scale 1 they fall on the same
    // column. The scale must not be 0, and bars needs 256 entries, already given as pixel heights.
    for (int i = 0; i < 512; ++i) {
        const int x = area.left + 1 + static_cast<int>(i * 0.5 / scale);
        dc->MoveTo(x, bottom - 1);
        dc->LineTo(x, bottom - bars[i / 2] - 1);
    }
    if (displayBars) {
        dc->SelectObject(&line);
        std::vector<POINT> pts(512);
        for (int i = 0; i < 512; ++i)
            pts[i] = POINT{area.left + 1 + static_cast<int>(i * 0.5 / scale), bottom - displayBars[i / 2] - 1};
        dc->Polyline(pts.data(), 512);
    }
    if (old)
        dc->SelectObject(old);
    else
        dc->SelectStockObject(BLACK_PEN);
    // The frame comes last so that it covers bars and curve points that reach the border.
    CBrush frame(kToolDarkShadow);
    dc->FrameRect(&area, &frame);
}
