// True-colour view: creation, preparation, and the requests passed on to the channel views.
#include <algorithm>
#include <cstring>
#include <string>

#include "ViewTrueColor.h"
#include "plat/ui/wnd.h"

namespace {

// The table maps every byte to itself, so 137 stays 137 until other settings are stored.
void IdentityBlock(BrightnessBlock& b) {
    for (int i = 0; i < 256; ++i) b.table[i] = static_cast<unsigned char>(i);
    const int32_t settings[8] = {0, 255, 0, 255, 0, 0, 0, 0};
    std::memcpy(b.settings, settings, sizeof settings);
}

}  // namespace

CViewTrueColor::CViewTrueColor() {
    m_type = 1;
    m_className = "CViewTrueColor";
    m_colorMode = 2;
    IdentityBlock(m_bright);
}

// The channel views given to Create are owned here, so they must be three distinct objects made
// with new, and the caller must not delete them after Create succeeds.
CViewTrueColor::~CViewTrueColor() {
    for (CViewVirtual*& v : m_views) {
        delete v;
        v = nullptr;
    }
}

int CViewTrueColor::Create(CViewVirtual* red, CViewVirtual* green, CViewVirtual* blue, int link) {
    m_busy = 0;
    // Checked before anything is stored, so after this failure the views still belong to the
    // caller.
    if (!red || !green || !blue) return 0;
    m_views[0] = red;
    m_views[1] = green;
    m_views[2] = blue;
    m_offsetStep = red->GetOffsetStep();
    m_subsetX = red->GetSubsetBegX();
    m_subsetY = red->GetSubsetBegY();
    if (link) {
        auto* r = dynamic_cast<CViewRaster*>(red);
        // The link is made only if the red view is a CViewRaster. A green or blue view of another
        // type reaches SetLink as a null pointer.
        if (r) r->SetLink(dynamic_cast<CViewRaster*>(green), dynamic_cast<CViewRaster*>(blue));
    }
    const std::string a = red->GetTitle(), g = green->GetTitle(), b = blue->GetTitle();
    // Three equal titles collapse into one: "RGB: scene" rather than "RGB: scene, scene, scene".
    m_title = (a == b && b == g) ? "RGB: " + a : "RGB: " + a + ", " + g + ", " + b;
    for (CViewVirtual* v : m_views) {
        // A fresh copy for each channel keeps m_bright unchanged whatever a view does through the
        // pointer. The 0 in the call means store; BrightCount later reads the block back with 1.
        BrightnessBlock block = m_bright;
        v->ViewProc(0, &block, 0);
    }
    return 1;
}

int CViewTrueColor::IsViewerFree() {
    for (CViewVirtual* v : m_views)
        if (!v || !v->IsViewerFree()) return 0;
    return 1;
}

int CViewTrueColor::LockViewer() {
    for (CViewVirtual* v : m_views)
        if (!v || !v->LockViewer()) return 0;
    return 1;
}

void CViewTrueColor::UnLockViewer() {
    for (CViewVirtual* v : m_views)
        if (v) v->UnLockViewer();
}

int CViewTrueColor::PrepareImage(CWnd* window, CMeterInfoBase* progress) {
    // The drawing methods return at once while this is set. A channel that fails leaves it set, so
    // nothing is drawn until a later PrepareImage succeeds or Create clears it.
    m_busy = 1;
    m_window = window ? window->GetSafeHwnd() : nullptr;
    for (CViewVirtual* v : m_views)
        if (!v || !v->PrepareImage(window, progress)) return 0;
    // The red view's size stands for the whole image, and drawing limits all three channels to it.
    m_width = m_views[0]->ImageWidth();
    m_height = m_views[0]->ImageHeight();
    m_busy = 0;
    return 1;
}

// Selectors 3, 4 and 5 mean red, green and blue. Any other value gives null, which callers turn
// into their own empty answer.
CViewVirtual* CViewTrueColor::BySelector(int selector) const {
    return selector >= 3 && selector <= 5 ? m_views[selector - 3] : nullptr;
}

unsigned int* CViewTrueColor::GetHistAddr(int s) {
    CViewVirtual* v = BySelector(s);
    // The selector has done its work in picking the view, so the channel is asked with 1. Selector
    // 4 here becomes GetHistAddr(1) on the green view.
    return v ? v->GetHistAddr(1) : nullptr;
}

int CViewTrueColor::GetInfoEx() {
    if (!m_views[0] || !m_views[1] || !m_views[2]) return 0x6833;
    const int r = m_views[0]->GetInfoEx(), g = m_views[1]->GetInfoEx(), b = m_views[2]->GetInfoEx();
    // Bits in 0x5F8000 follow the red view, bits in 0x600 survive only if all three channels have
    // them, and 0x6833 is set regardless. With r = 0x600, g = 0x200 and b = 0x600 the result is
    // 0x6A33.
    return (r & ((g & b & 0x600) | 0x5F8000)) | 0x6833;
}

int CViewTrueColor::UserViewProc(unsigned cmd, void* data, int64_t param) {
    return m_views[0] ? m_views[0]->UserViewProc(cmd, data, param) : 0;
}

const char* CViewTrueColor::GetFileName(int s) {
    CViewVirtual* v = BySelector(s);
    return v ? v->GetFileName(1) : "";
}

void CViewTrueColor::GetValue(char* text, int len, int x, int y) {
    if (!text || len <= 0 || !m_views[0] || !m_views[1] || !m_views[2]) return;
    char parts[3][256];
    for (int c = 0; c < 3; ++c) {
        // Emptied first so that a view which writes nothing adds an empty part; the last byte is
        // forced to zero below so that the text ends even if a view fills the buffer.
        parts[c][0] = 0;
        m_views[c]->GetValue(parts[c], 255, x, y);
        parts[c][255] = 0;
    }
    const std::string joined = std::string("(") + parts[0] + "," + parts[1] + "," + parts[2] + ")";
    // Cuts the text to leave room for the terminator: "(12,7,255)" with len = 6 becomes "(12,7".
    const size_t n = std::min(joined.size(), static_cast<size_t>(len - 1));
    std::memcpy(text, joined.data(), n);
    text[n] = 0;
}

void CViewTrueColor::GetPixelBright(unsigned char* bgr, int x, int y, int) {
    if (!bgr) return;
    for (int c = 0; c < 3; ++c) {
        // Output is in blue, green, red order while m_views runs red, green, blue, hence the
        // reversed index.
        CViewVirtual* v = m_views[2 - c];
        if (!v) continue;
        // Preloaded with the current byte, so a view that writes nothing leaves the caller's value
        // in place. The view gets room for a whole pixel, of which one byte is used.
        unsigned char answer[3] = {bgr[c], bgr[c], bgr[c]};
        v->GetPixelBright(answer, x, y, 2);
        bgr[c] = answer[0];
    }
}

// Generates one accessor per statistic: the selector picks the channel, and -1.0 is returned if it
// picks none.
#define TRUE_COLOR_STAT(name)                   \
    double CViewTrueColor::name(int s) {        \
        CViewVirtual* v = BySelector(s);        \
        return v ? v->name(1) : -1.0;           \
    }
TRUE_COLOR_STAT(Min)
TRUE_COLOR_STAT(Max)
TRUE_COLOR_STAT(Mean)
TRUE_COLOR_STAT(StDev)
TRUE_COLOR_STAT(GetPseudoMin)
TRUE_COLOR_STAT(GetPseudoMax)
#undef TRUE_COLOR_STAT

CString CViewTrueColor::GetStringSizePixel(int s) {
    CViewVirtual* v = BySelector(s);
    return v ? v->GetStringSizePixel(1) : CString();
}

CString CViewTrueColor::GetStringTypeData(int s) {
    CViewVirtual* v = BySelector(s);
    return v ? v->GetStringTypeData(1) : CString();
}

// Geographic requests go to the red view alone, whose georeference stands for all three channels.
// Without it the answer is 0.
int CViewTrueColor::GeoTagExist(int c) { return m_views[0] ? m_views[0]->GeoTagExist(c) : 0; }
int CViewTrueColor::ImageToMap(SPoint& p, int c) { return m_views[0] ? m_views[0]->ImageToMap(p, c) : 0; }
int CViewTrueColor::MapToImage(SPoint& p, int c) { return m_views[0] ? m_views[0]->MapToImage(p, c) : 0; }
int CViewTrueColor::FileToMap(SPoint& p, int c, bool a) { return m_views[0] ? m_views[0]->FileToMap(p, c, a) : 0; }
int CViewTrueColor::MapToFile(SPoint& p, int c, bool a) { return m_views[0] ? m_views[0]->MapToFile(p, c, a) : 0; }

int CViewTrueColor::GetNumRasterOperation() {
    int n = 3;
    for (CViewVirtual* v : m_views)
        if (v) n += v->GetNumRasterOperation();
    return n;
}

void CViewTrueColor::SetScale(double scale) {
    // Kept here as well because CalcHistRect uses it to convert the image size to window size.
    m_scale = scale;
    for (CViewVirtual* v : m_views)
        if (v) v->SetScale(scale);
}

void CViewTrueColor::ShowView(int show) {
    if (m_views[0]) m_views[0]->ShowView(show);
}
int CViewTrueColor::IsAffineActive() { return m_views[0] ? m_views[0]->IsAffineActive() : 0; }
int CViewTrueColor::AffineImageWidth() { return m_views[0] ? m_views[0]->AffineImageWidth() : m_width; }
int CViewTrueColor::AffineImageHeight() { return m_views[0] ? m_views[0]->AffineImageHeight() : m_height; }
void CViewTrueColor::AffineDirect(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineDirect(p, skip);
}
void CViewTrueColor::AffineInverse(SPoint& p, unsigned long skip) {
    if (m_views[0]) m_views[0]->AffineInverse(p, skip);
}
// Goes to every channel so that their geometry stays the same; that is what lets the affine
// queries ask the red view alone.
void CViewTrueColor::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    for (CViewVirtual* v : m_views)
        if (v) v->SetAffineData(on, flipV, flipH, sx, sy, angle);
}
int CViewTrueColor::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    return m_views[0] ? m_views[0]->GetAffineData(flipV, flipH, sx, sy, angle)
                      : CViewVirtual::GetAffineData(flipV, flipH, sx, sy, angle);
}

// ---- channels ----------------------------------------------------------------------------

int CViewTrueColor::GetNumChannel() {
    int n = 0;
    for (CViewVirtual* v : m_views)
        if (v) n += v->GetNumChannel();
    return n;
}

// Finds the view that holds a channel of the joined list and rewrites channel to the number inside
// that view. With 1, 3 and 1 channels, channel 2 leaves red as 1 and is returned as the green
// view's channel 1. On a null result channel may already be reduced, so it must not be used again.
CViewVirtual* CViewTrueColor::ByChannel(int& channel) {
    if (channel < 0) return nullptr;
    for (CViewVirtual* v : m_views) {
        if (!v) return nullptr;
        const int n = v->GetNumChannel();
        if (channel < n) return v;
        channel -= n;
    }
    return nullptr;
}

void CViewTrueColor::GetChannelName(char* text, int len, int channel) {
    if (!text || len <= 0 || channel < 0) return;
    // The call changes channel, so the next line passes the view's own number, not the caller's.
    if (CViewVirtual* v = ByChannel(channel))
        v->GetChannelName(text, len, channel);
    else
        text[0] = 0;
}

void CViewTrueColor::GetChannelPathName(char* text, int len, int channel) {
    if (!text || len <= 0 || channel < 0) return;
    if (CViewVirtual* v = ByChannel(channel))
        v->GetChannelPathName(text, len, channel);
    else
        text[0] = 0;
}

int CViewTrueColor::GetChannelPixelType(int channel) {
    CViewVirtual* v = ByChannel(channel);
    return v ? v->GetChannelPixelType(channel) : 0;
}

CViewVirtual* CViewTrueColor::GetChannelView(int channel) {
    CViewVirtual* v = ByChannel(channel);
    return v ? v->GetChannelView(channel) : nullptr;
}

void CViewTrueColor::SaveBox(const char* path, RECT& box, int a, int channel, unsigned long options,
                             CMeterInfoBase* progress) {
    // Here too channel is already the view's own number. A channel outside the list saves nothing
    // and reports nothing.
    if (CViewVirtual* v = ByChannel(channel)) v->SaveBox(path, box, a, channel, options, progress);
}
