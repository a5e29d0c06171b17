#include "ToolDialogs.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "DisplayTables.h"
#include "GlobalSettings.h"
#include "plat/ui/wnd.h"

void BuildToolCurves(CViewVirtual* view, const BrightnessBlock* set, int first, int count,
                     unsigned char (*curves)[256]) {
    const int64_t pixels = view ? static_cast<int64_t>(view->ImageWidth()) * view->ImageHeight() : 0;
    for (int k = first; k < first + count && k < 4; ++k) {
        uint32_t hist[256] = {};
        const bool have = view && set[k].settings[kBrEqualize] && view->ViewProc(1, hist, k == 0 ? 1 : k + 2);
        BuildBaseCurve(curves[k], set[k], have ? hist : nullptr, pixels, HistBackgroundIndex());
    }
}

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

const char* TemplateTexts::operator()(int id) { return Keep(ToolString(id)); }

const char* TemplateTexts::Keep(std::string text) {
    m_texts.push_back(std::move(text));
    return m_texts.back().c_str();
}
