// The two-image views' common part: two owned components answering for the pair.
#include <algorithm>
#include <cstring>
#include <string>

#include "ViewPair.h"
#include "plat/ui/wnd.h"

namespace {

// The component that holds channel index channel (made local to it); null outside both.
CViewVirtual* ChannelOwner(CViewVirtual* const pair[2], int& channel) {
    // Indexes run on from the first component into the second. With 3 and 1 channels, index 3
    // drops to 0 and selects the second; index 4 drops to 1, then to 0, and yields null.
    if (channel < 0) return nullptr;
    for (int i = 0; i < 2; ++i) {
        // Without this component's channel count an index beyond it cannot be resolved, so the
        // search ends.
        if (!pair[i]) return nullptr;
        const int n = pair[i]->GetNumChannel();
        if (channel < n) return pair[i];
        channel -= n;
    }
    return nullptr;
}

// An index past both components empties the text, while a negative one returns before the text is
// touched.
void ChannelName(CViewVirtual* const pair[2], char* text, int len, int channel, bool path) {
    if (!text || len <= 0 || channel < 0) return;
    CViewVirtual* v = ChannelOwner(pair, channel);
    if (!v)
        text[0] = 0;
    else if (path)
        v->GetChannelPathName(text, len, channel);
    else
        v->GetChannelName(text, len, channel);
}

}  // namespace

// The pair owns its views from a successful TakeViews on.
CViewPair::~CViewPair() {
    for (CViewVirtual*& v : m_views) {
        delete v;
        v = nullptr;
    }
}

// The tests come before the views are stored, so after a refusal the pair has not taken them and
// they still belong to the caller. With singleChannel both must report colour mode 1.
int CViewPair::TakeViews(CViewVirtual* first, CViewVirtual* second, bool singleChannel) {
    m_busy = 0;
    if (!first || !second) return 0;
    if (singleChannel && (first->GetColorMode() != 1 || second->GetColorMode() != 1)) return 0;
    m_views[0] = first;
    m_views[1] = second;
    // The first view is the reference for the pair: offset step and subset origin come from it
    // alone, as the size does later in PrepareImage.
    m_offsetStep = first->GetOffsetStep();
    m_subsetX = first->GetSubsetBegX();
    m_subsetY = first->GetSubsetBegY();
    return 1;
}

// own is the number of passes the composite view makes itself; the components' passes are added to
// it.
int CViewPair::RasterOperations(int own) const {
    for (CViewVirtual* v : m_views)
        if (v) own += v->GetNumRasterOperation();
    return own;
}

// The second is not asked when the first refuses.
int CViewPair::IsViewerFree() {
    return m_views[0] && m_views[1] && m_views[0]->IsViewerFree() && m_views[1]->IsViewerFree() ? 1 : 0;
}
int CViewPair::LockViewer() {
    return m_views[0] && m_views[1] && m_views[0]->LockViewer() && m_views[1]->LockViewer() ? 1 : 0;
}
void CViewPair::UnLockViewer() {
    for (CViewVirtual* v : m_views)
        if (v) v->UnLockViewer();
}

int CViewPair::PrepareImage(CWnd* window, CMeterInfoBase* progress) {
    // Stays set when a component fails to prepare, so drawing code that tests m_busy keeps
    // refusing. Only the full success path clears it.
    m_busy = 1;
    m_window = window ? window->GetSafeHwnd() : nullptr;
    for (CViewVirtual* v : m_views)
        if (!v || !v->PrepareImage(window, progress)) return 0;
    // Read only after both components are prepared.
    m_width = m_views[0]->ImageWidth();
    m_height = m_views[0]->ImageHeight();
    m_busy = 0;
    return 1;
}

// Commands that a derived view does not handle itself end here and go to the one component that
// Speaker names; without one the answer is 0.
int CViewPair::ViewProc(unsigned cmd, void* data, int64_t param) {
    return Speaker() ? Speaker()->ViewProc(cmd, data, param) : 0;
}
int CViewPair::UserViewProc(unsigned cmd, void* data, int64_t param) {
    return Speaker() ? Speaker()->UserViewProc(cmd, data, param) : 0;
}

// "(" + first + ";" + second + ")", cut to len and always terminated.
void CViewPair::GetValue(char* text, int len, int x, int y) {
    if (!text || len <= 0 || !m_views[0] || !m_views[1]) return;
    char parts[2][256];
    for (int i = 0; i < 2; ++i) {
        // Emptied first and terminated at the last byte afterwards, so the joining below reads a
        // valid string whatever the component wrote. Two silent components give "(;)".
        parts[i][0] = 0;
        m_views[i]->GetValue(parts[i], 255, x, y);
        parts[i][255] = 0;
    }
    const std::string joined = std::string("(") + parts[0] + ";" + parts[1] + ")";
    // One byte is kept for the terminator: "(12;7)" with len 5 is cut to "(12;".
    const size_t n = std::min(joined.size(), static_cast<size_t>(len - 1));
    std::memcpy(text, joined.data(), n);
    text[n] = 0;
}

// This query and the coordinate conversions below are answered by one component only, so map
// positions of the pair are that component's. 0 means there is none to ask.
int CViewPair::GeoTagExist(int c) { return Speaker() ? Speaker()->GeoTagExist(c) : 0; }
int CViewPair::ImageToMap(SPoint& p, int c) { return Speaker() ? Speaker()->ImageToMap(p, c) : 0; }
int CViewPair::MapToImage(SPoint& p, int c) { return Speaker() ? Speaker()->MapToImage(p, c) : 0; }
int CViewPair::FileToMap(SPoint& p, int c, bool a) { return Speaker() ? Speaker()->FileToMap(p, c, a) : 0; }
int CViewPair::MapToFile(SPoint& p, int c, bool a) { return Speaker() ? Speaker()->MapToFile(p, c, a) : 0; }

// Both components get the scale, so that their pictures stay the same size.
void CViewPair::SetScale(double scale) {
    m_scale = scale;
    for (CViewVirtual* v : m_views)
        if (v) v->SetScale(scale);
}

void CViewPair::ShowView(int show) {
    if (Speaker()) Speaker()->ShowView(show);
}

// With both views present the sum is also the first index that ChannelOwner rejects.
int CViewPair::GetNumChannel() {
    int n = 0;
    for (CViewVirtual* v : m_views)
        if (v) n += v->GetNumChannel();
    return n;
}
void CViewPair::GetChannelName(char* t, int len, int c) { ChannelName(m_views, t, len, c, false); }
void CViewPair::GetChannelPathName(char* t, int len, int c) { ChannelName(m_views, t, len, c, true); }
int CViewPair::GetChannelPixelType(int c) {
    // Rewrites c to the owner's own numbering, so the next call must use the changed value.
    CViewVirtual* v = ChannelOwner(m_views, c);
    return v ? v->GetChannelPixelType(c) : 0;
}
CViewVirtual* CViewPair::GetChannelView(int c) {
    CViewVirtual* v = ChannelOwner(m_views, c);
    // The owner is asked in turn and not returned itself, so a component that is a pair can
    // resolve the index further.
    return v ? v->GetChannelView(c) : nullptr;
}
void CViewPair::SaveBox(const char* path, RECT& box, int a, int c, unsigned long options, CMeterInfoBase* progress) {
    // Nothing is saved when the index belongs to neither component, and the caller gets no sign of
    // it.
    if (CViewVirtual* v = ChannelOwner(m_views, c)) v->SaveBox(path, box, a, c, options, progress);
}

// ---- layered pairs -----------------------------------------------------------------------

int CViewLayeredPair::IsAffineActive() { return m_views[0] ? m_views[0]->IsAffineActive() : 0; }
// Affine queries go to the first component. Its answer holds for the pair because SetAffineData
// writes to both.
int CViewLayeredPair::AffineImageWidth() { return m_views[0] ? m_views[0]->AffineImageWidth() : m_width; }
int CViewLayeredPair::AffineImageHeight() { return m_views[0] ? m_views[0]->AffineImageHeight() : m_height; }
void CViewLayeredPair::AffineDirect(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineDirect(p, skip);
}
void CViewLayeredPair::AffineInverse(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineInverse(p, skip);
}
// Both layers need the same transform, or they would no longer lie over each other.
void CViewLayeredPair::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    for (CViewVirtual* v : m_views)
        if (v) v->SetAffineData(on, flipV, flipH, sx, sy, angle);
}
int CViewLayeredPair::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    // The qualified name calls the base class version directly; an unqualified call would enter
    // this override again.
    return m_views[0] ? m_views[0]->GetAffineData(flipV, flipH, sx, sy, angle)
                      : CViewVirtual::GetAffineData(flipV, flipH, sx, sy, angle);
}
