#pragma once
// Shared pieces of the display tools' dialogs: the channel names, reading the base curves of
// a view's blocks, and the texts of the dialog templates.
#include <string>

#include "DisplayToolOwner.h"
#include "ViewRaster.h"

class CWnd;

// Base curves of the blocks of a set (count 1 or 4) from the view's histograms.
void BuildToolCurves(CViewVirtual* view, const BrightnessBlock* set, int count, unsigned char (*curves)[256]);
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
