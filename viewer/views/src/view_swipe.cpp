// Swipe view: two views on either side of a curtain line.
#include <algorithm>
#include <string>

#include "ViewPairParts.h"
#include "ViewStrings.h"
#include "ViewSwipe.h"
#include "plat/ui/wnd.h"

CViewSwipe::CViewSwipe() {
    m_type = 1;
    m_colorMode = 6;
    m_className = "CViewSwipe";
}

CViewSwipe::~CViewSwipe() {
    for (CViewVirtual*& v : m_views) {
        delete v;
        v = nullptr;
    }
}

int CViewSwipe::Create(CViewVirtual* first, CViewVirtual* second) {
    m_busy = 0;
    if (!first || !second) return 0;
    m_views[0] = first;
    m_views[1] = second;
    m_offsetStep = first->GetOffsetStep();
    m_subsetX = first->GetSubsetBegX();
    m_subsetY = first->GetSubsetBegY();
    m_title = ViewerString(1857) + ": (" + first->GetTitle() + "), (" + second->GetTitle() + ")";
    return 1;
}

int CViewSwipe::IsViewerFree() { return vk::PairIsFree(m_views); }
int CViewSwipe::LockViewer() { return vk::PairLock(m_views); }
void CViewSwipe::UnLockViewer() { vk::PairUnlock(m_views); }

int CViewSwipe::PrepareImage(CWnd* window, CMeterInfoBase* progress) {
    m_busy = 1;
    m_window = window ? window->GetSafeHwnd() : nullptr;
    if (!vk::PairPrepare(m_views, window, progress)) return 0;
    m_width = m_views[0]->ImageWidth();
    m_height = m_views[0]->ImageHeight();
    m_busy = 0;
    m_curtain = m_width;
    return 1;
}

int CViewSwipe::GetInfoEx() { return ((m_views[0] ? m_views[0]->GetInfoEx() : 0) & 0x5D8000) | 0x6005; }

int CViewSwipe::ViewProc(unsigned cmd, void* data, int64_t param) {
    if (cmd == 18) {
        m_curtain = static_cast<int>(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX));
        m_redrawPending = 1;
        return 1;
    }
    if (cmd == 19) {
        m_orientation = param ? 1 : 0;
        m_redrawPending = 1;
        const int extent = m_orientation ? m_height : m_width;
        if (m_curtain > extent) m_curtain = extent;
        return 1;
    }
    return m_views[0] ? m_views[0]->ViewProc(cmd, data, param) : 0;
}

int CViewSwipe::UserViewProc(unsigned cmd, void* data, int64_t param) {
    return m_views[0] ? m_views[0]->UserViewProc(cmd, data, param) : 0;
}

void CViewSwipe::GetValue(char* text, int len, int x, int y) { vk::PairValue(m_views, text, len, x, y); }

void CViewSwipe::GetPixelBright(unsigned char* bgr, int x, int y, int) {
    if (!bgr || !m_views[0] || !m_views[1]) return;
    const bool first = (m_orientation ? y : x) < m_curtain;
    m_views[first ? 0 : 1]->GetPixelBright(bgr, x, y, 3);
}

int CViewSwipe::GeoTagExist(int c) { return m_views[0] ? m_views[0]->GeoTagExist(c) : 0; }
int CViewSwipe::ImageToMap(SPoint& p, int c) { return m_views[0] ? m_views[0]->ImageToMap(p, c) : 0; }
int CViewSwipe::MapToImage(SPoint& p, int c) { return m_views[0] ? m_views[0]->MapToImage(p, c) : 0; }
int CViewSwipe::FileToMap(SPoint& p, int c, bool a) { return m_views[0] ? m_views[0]->FileToMap(p, c, a) : 0; }
int CViewSwipe::MapToFile(SPoint& p, int c, bool a) { return m_views[0] ? m_views[0]->MapToFile(p, c, a) : 0; }

int CViewSwipe::GetNumRasterOperation() {
    int n = 0;
    for (CViewVirtual* v : m_views)
        if (v) n += v->GetNumRasterOperation();
    return n;
}

void CViewSwipe::SetScale(double scale) {
    m_scale = scale;
    for (CViewVirtual* v : m_views)
        if (v) v->SetScale(scale);
}

void CViewSwipe::ShowView(int show) {
    if (m_views[0]) m_views[0]->ShowView(show);
}
int CViewSwipe::IsAffineActive() { return m_views[0] ? m_views[0]->IsAffineActive() : 0; }
int CViewSwipe::AffineImageWidth() { return m_views[0] ? m_views[0]->AffineImageWidth() : m_width; }
int CViewSwipe::AffineImageHeight() { return m_views[0] ? m_views[0]->AffineImageHeight() : m_height; }
void CViewSwipe::AffineDirect(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineDirect(p, skip);
}
void CViewSwipe::AffineInverse(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineInverse(p, skip);
}
void CViewSwipe::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    for (CViewVirtual* v : m_views)
        if (v) v->SetAffineData(on, flipV, flipH, sx, sy, angle);
}
int CViewSwipe::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    return m_views[0] ? m_views[0]->GetAffineData(flipV, flipH, sx, sy, angle)
                      : CViewVirtual::GetAffineData(flipV, flipH, sx, sy, angle);
}

int CViewSwipe::GetNumChannel() { return vk::PairChannelCount(m_views); }
void CViewSwipe::GetChannelName(char* t, int len, int c) { vk::PairChannelName(m_views, t, len, c, false); }
void CViewSwipe::GetChannelPathName(char* t, int len, int c) { vk::PairChannelName(m_views, t, len, c, true); }
int CViewSwipe::GetChannelPixelType(int c) {
    CViewVirtual* v = vk::PairChannel(m_views, c);
    return v ? v->GetChannelPixelType(c) : 0;
}
CViewVirtual* CViewSwipe::GetChannelView(int c) {
    CViewVirtual* v = vk::PairChannel(m_views, c);
    return v ? v->GetChannelView(c) : nullptr;
}
void CViewSwipe::SaveBox(const char* path, RECT& box, int a, int c, unsigned long options, CMeterInfoBase* progress) {
    if (CViewVirtual* v = vk::PairChannel(m_views, c)) v->SaveBox(path, box, a, c, options, progress);
}

// ---- drawing -----------------------------------------------------------------------------

void CViewSwipe::DrawParts(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                           int height, double scale, int noFileRead, int bottomUp, CMeterInfoBase* progress) {
    const int c = static_cast<int>(m_curtain / scale);
    if (!m_orientation) {
        const int firstCount = std::clamp(c - srcX, 0, width);
        if (firstCount > 0)
            m_views[0]->GetTrueColorData(dst, rowBytes, dstX, dstY, srcX, srcY, firstCount, height, scale, noFileRead,
                                         bottomUp, progress);
        if (firstCount < width)
            m_views[1]->GetTrueColorData(dst, rowBytes, dstX + firstCount, dstY, srcX + firstCount, srcY,
                                         width - firstCount, height, scale, noFileRead, bottomUp, progress);
        return;
    }
    const int firstCount = std::clamp(c - srcY, 0, height);
    // Rows written from the last put the first view's (upper) part at the bottom.
    const int firstAt = bottomUp ? dstY + height - firstCount : dstY;
    const int secondAt = bottomUp ? dstY : dstY + firstCount;
    if (firstCount > 0)
        m_views[0]->GetTrueColorData(dst, rowBytes, dstX, firstAt, srcX, srcY, width, firstCount, scale, noFileRead,
                                     bottomUp, progress);
    if (firstCount < height)
        m_views[1]->GetTrueColorData(dst, rowBytes, dstX, secondAt, srcX, srcY + firstCount, width,
                                     height - firstCount, scale, noFileRead, bottomUp, progress);
}

void CViewSwipe::DrawRect(HDC, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                          int height, double scale, int noFileRead, int, int) {
    if (!m_active || m_busy || !dib || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0) return;
    DrawParts(dib, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, 0, nullptr);
    m_redrawPending = 0;
}

void CViewSwipe::GetTrueColorData(unsigned char* dst, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                                  int width, int height, double scale, int noFileRead, int bottomUp,
                                  CMeterInfoBase* progress) {
    if (m_busy || !dst || !(scale > 0) || !m_views[0] || !m_views[1]) return;
    width = std::min(width, static_cast<int>(m_width / scale));
    height = std::min(height, static_cast<int>(m_height / scale));
    if (width <= 0 || height <= 0) return;
    DrawParts(dst, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead, bottomUp, progress);
}
