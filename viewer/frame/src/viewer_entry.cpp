/*
 * Builds views from files and combines single channels into colour views. CreateView picks the
 * route from its options: the format's own function, three planes of one raw file, or a single raw
 * raster. Each route gives null on failure, and a successful result belongs to the caller. The
 * colour functions differ in who cleans up: the one that takes views leaves them to its caller on
 * failure, the one that takes paths deletes the views it opened.
 */
#include "ViewerEntry.h"

#include <new>

#include "FormatSupport.h"
#include "ViewRaster.h"
#include "ViewTrueColor.h"

ViewMultiResultParam::~ViewMultiResultParam() {
    release();
}

void ViewMultiResultParam::release() {
    delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
}

// Drops the old entries first, so pointers from operator[] become invalid even if this call fails.
// A count of 0 succeeds with an empty list; a negative count or failed allocation returns 0.
int ViewMultiResultParam::MakeParam(int n) {
    release();
    if (n <= 0) return n == 0 ? 1 : 0;
    m_entries = new (std::nothrow) ViewResultParam[static_cast<size_t>(n)];
    if (!m_entries) return 0;
    m_count = n;
    return 1;
}

ViewResultParam* ViewMultiResultParam::operator[](int i) {
    return i >= 0 && i < m_count ? &m_entries[i] : nullptr;
}

CViewVirtual* CreateView(const char* path, CreateViewStruct* options) {
    if (!path || !options) return nullptr;
    // An empty raw type means the format opens the file itself. It hands the view back through the
    // pointer passed as an integer; if it writes nothing, the result stays null.
    if (options->aiRawType[0] == 0) {
        FormatItem* format = options->pFormat;
        if (!format || !format->info) return nullptr;
        CViewVirtual* view = nullptr;
        format->info(format->index, path, 12, options, reinterpret_cast<intptr_t>(&view), nullptr,
                     1);
        return view;
    }
    if (options->uOptions & CVS_RGB) {
        // Channels 0, 1 and 2 of the one file as red, green and blue.
        CreateViewStruct copies[3] = {*options, *options, *options};
        // The copies keep the caller's options unchanged; the first stays at the channel given,
        // the others move on by one and two.
        CreateViewStructIndexMove(&copies[1], 1);
        CreateViewStructIndexMove(&copies[2], 2);
        CViewRaster* planes[3] = {new CViewRaster(), new CViewRaster(), new CViewRaster()};
        bool ok = true;
        // After the first failure ok stays false and the remaining planes are not opened, though
        // all three objects exist and are deleted below.
        for (int i = 0; i < 3; ++i) ok = ok && planes[i]->Create(path, &copies[i]);
        if (!ok) {
            for (CViewRaster* p : planes) delete p;
            return nullptr;
        }
        auto* colour = new CViewTrueColor();
        if (!colour->Create(planes[0], planes[1], planes[2], 1)) {
            delete colour;
            for (CViewRaster* p : planes) delete p;
            return nullptr;
        }
        return colour;
    }
    auto* view = new CViewRaster();
    if (!view->Create(path, options)) {
        delete view;
        return nullptr;
    }
    return view;
}

CViewVirtual* CreateTrueColorView(CViewVirtual* red, CViewVirtual* green, CViewVirtual* blue) {
    auto* colour = new CViewTrueColor();
    if (!colour->Create(red, green, blue, 0)) {
        delete colour;
        return nullptr;
    }
    return colour;
}

CViewVirtual* CreateTrueColorView(const char* red, const char* green, const char* blue,
                                  CreateViewStruct* redOptions, CreateViewStruct* greenOptions,
                                  CreateViewStruct* blueOptions) {
    auto* colour = new CViewTrueColor();
    // All three are opened before any is tested, so some may be null; the cleanup relies on delete
    // accepting null.
    CViewVirtual* planes[3] = {CreateView(red, redOptions), CreateView(green, greenOptions),
                               CreateView(blue, blueOptions)};
    if (planes[0] && planes[1] && planes[2] && colour->Create(planes[0], planes[1], planes[2], 0))
        return colour;
    delete colour;
    for (CViewVirtual* p : planes) delete p;
    return nullptr;
}

int IntegerBigToLittle(int value) {
    // Unsigned, so that the right shifts bring in zeros and not the sign: 0x11223344 becomes
    // 0x44332211.
    const auto u = static_cast<uint32_t>(value);
    return static_cast<int>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

// The casts cut towards zero: 7 * 0.5 gives 3 and -7 * 0.5 gives -3.
CSize MulPoint(CSize size, double factor) {
    return CSize(static_cast<int>(size.cx * factor), static_cast<int>(size.cy * factor));
}

CPoint MulPoint(CPoint point, double factor) {
    return CPoint(static_cast<int>(point.x * factor), static_cast<int>(point.y * factor));
}
