// The calculator's link to the viewer library.
#include "ResultViewer.h"

#include <cstring>
#include <new>

#include "plat/module.h"

namespace calcview {

ViewResultProc FindViewResultFunction() {
    for (const char* name : {"ViewResultFunction", "_Z18ViewResultFunctionPv"}) {
        for (HINSTANCE module : plat::LoadedModules())
            if (void* symbol = plat::FindSymbol(module, name))
                return reinterpret_cast<ViewResultProc>(symbol);
        if (void* symbol = plat::FindSymbol(plat::MainProgramModule(), name))
            return reinterpret_cast<ViewResultProc>(symbol);
    }
    return nullptr;
}

char* NewViewRequest(const std::string& path) {
    auto* request = static_cast<char*>(::operator new(path.size() + 1));
    std::memcpy(request, path.c_str(), path.size() + 1);
    return request;
}

void ShowCalculationResult(void* request) {
    const ViewResultProc view = FindViewResultFunction();
    if (!view || !request) return;
    // The calculator's settings: no parent, viewer 0, option 0, parameter 2.0, automatic
    // stretch, the output, the default rectangle.
    auto* record = new ViewResultParam;
    record->path = static_cast<const char*>(request);
    view(record);
}

}  // namespace calcview
