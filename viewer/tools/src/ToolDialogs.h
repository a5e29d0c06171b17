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
