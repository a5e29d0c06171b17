#pragma once
// The font choice dialog. DoModal shows it on the initial font and colour; on OK GetFont and
// GetColor give the choice. A test hook answers every font dialog instead of showing it.
//
// FontRecord has the layout of the system's 60-byte font description (heights negative for
// character heights, positive for cell heights, in pixels; weights 100 to 900).
#include <cstdint>
#include <functional>

#include "plat/ui/wnd.h"

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_EFFECTS = 0x00000100;

struct FontRecord {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(FontRecord) == 60);

class CFontDialog {
public:
    CFontDialog(const FontRecord& initial, DWORD flags, COLORREF color = 0, CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    const FontRecord& GetFont() const { return m_font; }
    COLORREF GetColor() const { return m_color; }

    // The hook gets the initial font and colour and sets the choice; returns IDOK or IDCANCEL.
    using Hook = std::function<INT_PTR(FontRecord& font, COLORREF& color, DWORD flags)>;
    static void SetTestHook(Hook hook);

private:
    FontRecord m_font;
    DWORD m_flags;
    COLORREF m_color;
    CWnd* m_parent;
};
