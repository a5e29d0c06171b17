#pragma once
// The desktop: opening a file with its own handler (help files, KML files), its rectangle and
// windows kept above the others.
// OpenWithDesktop hands the file to the desktop as a local file URL, never to a shell; false when
// the file is missing or the desktop refuses it. A test hook may take the request instead.
// DesktopRect is the primary screen in screen pixels.
#include <functional>
#include <string>

#include "plat/mfc/geometry.h"

class CWnd;

namespace plat::ui {

bool OpenWithDesktop(const std::string& path);
using DesktopOpenHook = std::function<bool(const std::string& path)>;
void SetDesktopOpenHook(DesktopOpenHook hook);

RECT DesktopRect();
// Keeps a top-level window above the other windows (topmost); the window stays where it is.
void KeepOnTop(CWnd* window);

}  // namespace plat::ui
