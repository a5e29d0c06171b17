/*
 * Provides the common base for views: an optional lock, neutral default answers and the geographic
 * bounds of an image. LockViewer creates the mutex on first use, and the other lock methods treat
 * its absence as unlocked. For the bounds, image corners pass through FileToMap and those that
 * convert go to GeoBoxOf.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "ResourceStrings.h"
#include "ViewStrings.h"
#include "ViewVirtual.h"
#include "plat/status.h"
#include "plat/sync.h"
#include "plat/ui/msgbox.h"

CViewVirtual::CViewVirtual() = default;
CViewVirtual::~CViewVirtual() = default;

int CViewVirtual::LockViewer() {
    if (!m_lock) {
        // Created already held, so the first caller returns without waiting.
        m_lock = std::make_unique<plat::Mutex>(true);
        return 1;
    }
    m_lock->Wait(plat::kInfinite);
    return 1;
}

void CViewVirtual::UnLockViewer() {
    if (m_lock) m_lock->Release();
}

int CViewVirtual::IsViewerFree() {
    if (!m_lock) return 1;
    const int r = m_lock->Wait(0);
    if (r == plat::kWaitObject0) {
        // The zero-length wait took the lock, so it is given back at once; a free answer does not
        // reserve the viewer.
        m_lock->Release();
        return 1;
    }
    if (r == plat::kTimeout) {
        const std::string text = ViewerString(1854) + "\n   " +
                                 static_cast<const char*>(GetResourceString(219));
        RMessageBox(static_cast<HWND>(nullptr), text.c_str(), ViewerString(1800).c_str(), MB_TASKMODAL);
    }
    return 0;
}

void CViewVirtual::GetValue(char* text, int len, int, int) {
    if (text && len > 0) text[0] = 0;
}

int CViewVirtual::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    flipV = flipH = 0;
    sx = sy = 1;
    angle = 0;
    return 0;
}

int CViewVirtual::GeoBoxOf(const SPoint* points, int count, SPoint& min, SPoint& max) {
    if (!points || count <= 0) return 0;
    auto widen = [&](bool shift) {
        // Starting values lie outside the range of degrees, so the first point replaces them.
        min = {380, 380};
        max = {-380, -380};
        for (int i = 0; i < count; ++i) {
            SPoint p = points[i];
            if (shift && p.x < 0) p.x += 360;
            min.x = std::min(min.x, p.x);
            min.y = std::min(min.y, p.y);
            max.x = std::max(max.x, p.x);
            max.y = std::max(max.y, p.y);
        }
    };
    widen(false);
    if (max.x - min.x < 180) return 1;
    // A span of 180 degrees or more is taken as crossing the 180 meridian, so negative longitudes
    // are shifted by 360. Points at 170 and -170 become 170 and 190, and the result is min.x =
    // 170, max.x = -170; min.x above max.x marks such a box.
    widen(true);
    max.x -= 360;
    return 1;
}

int CViewVirtual::GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel, bool affine) {
    if (channel != 0) return 0;
    const int w = m_width, h = m_height;
    const SPoint corners[4] = {{0, 0}, {0, double(h - 1)}, {double(w - 1), 0}, {double(w - 1), double(h - 1)}};
    SPoint geo[4];
    int n = 0;
    for (const SPoint& c : corners) {
        geo[n] = c;
        // The index moves on only after success, so the next corner overwrites a failed one. If
        // none converts, GeoBoxOf gets a count of 0 and returns 0.
        if (FileToMap(geo[n], 0, affine)) ++n;
    }
    return GeoBoxOf(geo, n, min, max);
}
