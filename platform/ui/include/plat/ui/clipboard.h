#pragma once
// The desktop's clipboard as text (UTF-8 on our side).
#include <string>

namespace plat::ui {

// Replaces the clipboard's contents with the text; false without a windowing application.
bool SetClipboardText(const std::string& text);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();

}  // namespace plat::ui
