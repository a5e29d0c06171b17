#pragma once
// The colour choice dialog. DoModal shows it with the initial colour; on OK GetColor gives
// the choice. With custom colours set (16 of them, the caller's array) the dialog shows them in
// its custom slots and writes the slots back on OK. A test hook answers every colour dialog
// instead of showing it.
#include <functional>

#include "plat/ui/wnd.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    // colors: 16 colours that outlive DoModal; null: the dialog's own custom slots.
    void SetCustomColors(COLORREF* colors) { m_custom = colors; }
    static constexpr int kCustomColors = 16;

    // The hook gets the initial colour in color and sets the choice; returns IDOK or IDCANCEL.
    using Hook = std::function<INT_PTR(COLORREF& color, DWORD flags)>;
    static void SetTestHook(Hook hook);

private:
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_parent;
    COLORREF* m_custom = nullptr;
};
