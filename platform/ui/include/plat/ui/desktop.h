#pragma once
// Opening a file with the desktop's own handler (help files, KML files): the file is handed to
// the desktop as a local file URL, never to a shell. False when the file is missing or the
// desktop refuses it. A test hook may take the request instead.
#include <functional>
#include <string>

namespace plat::ui {
bool OpenWithDesktop(const std::string& path);
using DesktopOpenHook = std::function<bool(const std::string& path)>;
void SetDesktopOpenHook(DesktopOpenHook hook);
}  // namespace plat::ui
