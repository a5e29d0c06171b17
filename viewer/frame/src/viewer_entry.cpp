#include "ViewerEntry.h"

#include <new>

#include "FormatSupport.h"
#include "ViewRaster.h"

ViewMultiResultParam::~ViewMultiResultParam() {
    release();
}

void ViewMultiResultParam::release() {
    delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
}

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
    if (options->aiRawType[0] == 0) {
        FormatItem* format = options->pFormat;
        if (!format || !format->info) return nullptr;
        CViewVirtual* view = nullptr;
        format->info(format->index, path, 12, options, reinterpret_cast<intptr_t>(&view), nullptr,
                     1);
        return view;
    }
    if (options->uOptions & CVS_RGB) return nullptr;  // three-channel views come with true colour
    auto* view = new CViewRaster();
    if (!view->Create(path, options)) {
        delete view;
        return nullptr;
    }
    return view;
}

int IntegerBigToLittle(int value) {
    const auto u = static_cast<uint32_t>(value);
    return static_cast<int>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

CSize MulPoint(CSize size, double factor) {
    return CSize(static_cast<int>(size.cx * factor), static_cast<int>(size.cy * factor));
}

CPoint MulPoint(CPoint point, double factor) {
    return CPoint(static_cast<int>(point.x * factor), static_cast<int>(point.y * factor));
}
