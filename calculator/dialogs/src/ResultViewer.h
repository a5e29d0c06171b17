#pragma once
// The calculator's way to the viewer library, which may be absent: ViewResultFunction is
// looked up by name among the loaded modules when a run starts. Without it a run offers no
// result button.
//
// The progress window owns the request (a zero-terminated copy of the output path from
// NewViewRequest, freed with operator delete when the window goes, whether or not the
// button was pressed). ShowCalculationResult turns it into the viewer's heap record and
// hands that to the viewer, which frees it.
#include <cstdint>
#include <string>

#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CDialog;

namespace calcview {

// The viewer library's record (its field order and types): parent, viewer id, phase option,
// stretch parameter, stretch mode, path, window rectangle.
struct ViewResultParam {
    CDialog* parent = nullptr;
    int32_t viewerId = 0;
    int32_t phaseOption = 0;
    float stretchParameter = 2.0f;
    int32_t stretchMode = 0;
    CString path;
    const RECT* rect = nullptr;
};

using ViewResultProc = void (*)(void* record);

// ViewResultFunction of a loaded module (its C name, then its C++ name); null when none.
ViewResultProc FindViewResultFunction();

// The request for path: operator new storage that the progress window frees.
char* NewViewRequest(const std::string& path);

// The result function handed to Run: opens the request's file in a viewer.
void ShowCalculationResult(void* request);

}  // namespace calcview
