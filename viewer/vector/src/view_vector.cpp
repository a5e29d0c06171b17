/*
 * Adapts a vector image to the view interface by passing redraw requests and painting on to it.
 * Create must supply the image before anything is drawn; until then redraw calls do nothing and
 * painting returns at once. The image is not deleted here, so it has to outlive its use by the
 * view.
 */
#include "ViewVector.h"

#include <algorithm>

#include "VectorImage.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

CViewVector::CViewVector() {
    m_className = "CViewVector";
    m_type = 2;
}

CViewVector::~CViewVector() = default;

void CViewVector::Create(CVectorImage* image, int width, int height) {
    m_image = image;
    m_width = width;
    m_height = height;
    m_type = 2;
}

void CViewVector::ActiveView(int active) {
    m_active = active;
    if (m_image) m_image->RedrawRequired();
}

int CViewVector::PrepareImage(CWnd* window, CMeterInfoBase*) {
    m_window = window ? window->GetSafeHwnd() : nullptr;
    return 1;
}

int CViewVector::IsRedrawRequired() { return m_image ? m_image->IsRedrawRequired() : 0; }

void CViewVector::RedrawRequired() {
    if (m_image) m_image->RedrawRequired();
}

void CViewVector::DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int, int srcX, int srcY,
                           int width, int height, double scale, int noFileRead, int, int) {
    // Writing the test as !(scale > 0) also rejects NaN and protects the divisions below.
    if (!m_image || noFileRead || !m_active || !(scale > 0)) return;
    // The area is capped at the scaled image size: 1000 columns at scale 4 allow at most 250.
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    // The bits start at the 8-pixel boundary left of the destination x.
    m_image->Paint(CDC::FromHandle(hdc), -1, dib, rowBytes, 0, 0, srcX, srcY, width + dstX % 8, height, scale);
}

void CViewVector::GetChannelName(char* buffer, int length, int) {
    if (buffer && length > 0) buffer[0] = 0;
}

void CViewVector::GetChannelPathName(char* buffer, int length, int) {
    if (buffer && length > 0) buffer[0] = 0;
}
