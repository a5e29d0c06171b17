#pragma once
// The walk that both format registries make over the loader's records.
#include "LibAllMgr.h"

// For every loaded library with a complete registration of its kind: marks the library
// used and calls add(module, registration, subFormat) for its sub-formats from the highest
// down to 0.
template <class Registration, class Add>
void ForEachRegisteredFormat(CLibAllMgr& loader, Add add) {
    for (int i = 0; i < loader.GetNumLib(); ++i) {
        HINSTANCE h = loader.GetLibrary(i);
        if (!h) continue;
        Registration* reg = Registration::Find(h);
        if (!reg) continue;
        loader.LibraryUsed(i);
        for (int j = reg->m_pCount() - 1; j >= 0; --j) add(h, *reg, j);
    }
}

// Element of a registry's records, or CInvalidArgException* when format is out of range.
template <class Items>
auto& RegistryItem(Items& items, int count, int format) {
    if (format < 0 || format >= count || format >= items.GetSize()) AfxThrowInvalidArgException();
    return items[format];
}
