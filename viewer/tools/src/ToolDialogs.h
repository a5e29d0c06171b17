#pragma once
// Shared pieces of the display tools' dialogs: the channel names, reading the base curves of
// a view's blocks, and the texts of the dialog templates.
#include <string>

#include "DisplayToolOwner.h"
#include "ViewRaster.h"

class CWnd;

// Base curves of blocks first .. first + count - 1 of a set from the view's histograms
// (block 0 the single band or master, 1..3 red, green, blue).
void BuildToolCurves(CViewVirtual* view, const BrightnessBlock* set, int first, int count,
                     unsigned char (*curves)[256]);
// The number in an edit, as atoi reads it (at most 255 characters).
int EditNumber(CWnd* dialog, int id);
// Writes "%d" into an edit.
void SetEditNumber(CWnd* dialog, int id, int value);
// The caption with the active view's title: "caption ( title )".
std::string CaptionWithTitle(const char* caption, const char* title);

#include <deque>

// Texts of one dialog template, kept for the template's life.
class TemplateTexts {
public:
    const char* operator()(int id);
    const char* Keep(std::string text);

private:
    std::deque<std::string> m_texts;
};

#include "plat/ui/dialog.h"

// A dialog template with its texts, made in the language of the moment.
struct ToolTemplate {
    TemplateTexts texts;
    DlgTemplate t;
};

#include <memory>

// Creates the dialog's window from a template filled now by fill and kept in keep for the
// window's life, then sends it the show messages of a newly created window.
BOOL CreateFromToolTemplate(CDialog& dialog, CWnd* parent, std::unique_ptr<ToolTemplate>& keep,
                            void (*fill)(ToolTemplate&));

#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CDC;

constexpr COLORREF kToolDarkShadow = 0x404040;
constexpr COLORREF kToolShadow = 0x808080;
constexpr COLORREF kToolHighlight = 0xFFFFFF;

// The point lies in r grown by `grow` pixels on every side.
bool InsideGrown(const RECT& r, int grow, CPoint p);
// A level marker 8 pixels wide and high: pointing up with its apex at (x, top), or pointing
// down with its apex at (x, top + 7); filled or only its outline.
void DrawLevelMarker(CDC* dc, int x, int top, bool filled, bool down);
// The sunken edge of a bar or colour box (shadow and dark shadow top and left).
void SunkenEdge(CDC* dc, const RECT& r);
// A histogram plot: the area in the button face, a black column per half value of the bars
// (a bar height per value), the display histogram as a line when given, a dark frame.
// scale: values per pixel.
void DrawHistogramPlot(CDC* dc, const RECT& area, double scale, const int* bars, const int* displayBars,
                       COLORREF lineColour);
