#pragma once
// The desktop: opening a file with its own handler (help files, KML files), its rectangle and
// windows kept above the others.
// OpenWithDesktop hands the file to the desktop's opener (xdg-open, started with an argument
// vector, never through a shell); false when the file is missing or the opener cannot start.
// The opener may still find no program for the file (no browser for a help page): it then
// ends with a failure code, and failed, when given, runs on the user-interface thread with
// that code, so that the caller can say so. A test hook may take the request instead.
// DesktopRect is the primary screen in screen pixels.
#include <functional>
#include <string>

#include "plat/mfc/geometry.h"

class CWnd;

namespace plat::ui {

using DesktopOpenFailed = std::function<void(int exitCode)>;
bool OpenWithDesktop(const std::string& path, DesktopOpenFailed failed = {});
using DesktopOpenHook = std::function<bool(const std::string& path)>;
void SetDesktopOpenHook(DesktopOpenHook hook);

RECT DesktopRect();
// Keeps a top-level window above the other windows (topmost); the window stays where it is.
void KeepOnTop(CWnd* window);

}  // namespace plat::ui
