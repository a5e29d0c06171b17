#pragma once
// The colour field of the pointer dialog: a framed child window filled with one colour.
#include "plat/ui/wnd.h"

class CPointerSwatch : public CWnd {
public:
    void SetColour(COLORREF colour);
    COLORREF GetColour() const { return m_colour; }
    void OnPaint() override;
    // The window owns this object once it is bound to a control.
    void PostNcDestroy() override { delete this; }

private:
    COLORREF m_colour = 0;
};
