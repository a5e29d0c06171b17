#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ResourceStrings.h"
#include "ViewPairParts.h"
#include "ViewStrings.h"
#include "plat/ui/msgbox.h"

namespace vk {

int PairIsFree(CViewVirtual* const pair[2]) {
    return pair[0] && pair[1] && pair[0]->IsViewerFree() && pair[1]->IsViewerFree() ? 1 : 0;
}

int PairLock(CViewVirtual* const pair[2]) {
    return pair[0] && pair[1] && pair[0]->LockViewer() && pair[1]->LockViewer() ? 1 : 0;
}

void PairUnlock(CViewVirtual* const pair[2]) {
    for (int i = 0; i < 2; ++i)
        if (pair[i]) pair[i]->UnLockViewer();
}

int PairPrepare(CViewVirtual* const pair[2], CWnd* window, CMeterInfoBase* progress) {
    for (int i = 0; i < 2; ++i)
        if (!pair[i] || !pair[i]->PrepareImage(window, progress)) return 0;
    return 1;
}

void PairValue(CViewVirtual* const pair[2], char* text, int len, int x, int y) {
    if (!text || len <= 0 || !pair[0] || !pair[1]) return;
    char parts[2][256];
    for (int i = 0; i < 2; ++i) {
        parts[i][0] = 0;
        pair[i]->GetValue(parts[i], 255, x, y);
        parts[i][255] = 0;
    }
    const std::string joined = std::string("(") + parts[0] + ";" + parts[1] + ")";
    const size_t n = std::min(joined.size(), static_cast<size_t>(len - 1));
    std::memcpy(text, joined.data(), n);
    text[n] = 0;
}

CViewVirtual* PairChannel(CViewVirtual* const pair[2], int& channel) {
    if (channel < 0) return nullptr;
    for (int i = 0; i < 2; ++i) {
        if (!pair[i]) return nullptr;
        const int n = pair[i]->GetNumChannel();
        if (channel < n) return pair[i];
        channel -= n;
    }
    return nullptr;
}

int PairChannelCount(CViewVirtual* const pair[2]) {
    int n = 0;
    for (int i = 0; i < 2; ++i)
        if (pair[i]) n += pair[i]->GetNumChannel();
    return n;
}

void PairChannelName(CViewVirtual* const pair[2], char* text, int len, int channel, bool path) {
    if (!text || len <= 0 || channel < 0) return;
    CViewVirtual* v = PairChannel(pair, channel);
    if (!v)
        text[0] = 0;
    else if (path)
        v->GetChannelPathName(text, len, channel);
    else
        v->GetChannelName(text, len, channel);
}

int GrowBlock(std::vector<unsigned char>& block, size_t bytes) {
    if (bytes <= block.size()) return 1;
    constexpr size_t kStep = 524288;
    std::vector<unsigned char>().swap(block);
    try {
        block.resize((bytes + kStep - 1) / kStep * kStep);
    } catch (const std::bad_alloc&) {
        std::vector<unsigned char>().swap(block);
        RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(214)),
                    ViewerString(1800).c_str(), MB_OK);
        return 0;
    }
    return 1;
}

}  // namespace vk
