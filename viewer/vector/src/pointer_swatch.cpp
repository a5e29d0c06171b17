#include "PointerSwatch.h"

#include "plat/ui/dc.h"

void CPointerSwatch::SetColour(COLORREF colour) {
    m_colour = colour;
    Invalidate(FALSE);
}

void CPointerSwatch::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_colour);
}
