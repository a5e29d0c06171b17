// Headless windows, English texts and recorded message boxes for these tests.
#include <cstdlib>

#include "MessageLog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/messages.h"
#include "ResourceStrings.h"

// A function-local static is built on the first call, so the log exists whichever file's static
// initialiser touches it first.
std::vector<std::string>& MessageLog::Texts() {
    static std::vector<std::string> texts;
    return texts;
}

std::vector<std::string>& MessageLog::Captions() {
    static std::vector<std::string> captions;
    return captions;
}

namespace {
const bool g_environment = [] {
    // The last argument 0 keeps a value already set outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DARUR_LANG", "1033", 0);
    plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest& r) {
        // Null becomes an empty string, so each box adds one entry to both lists.
        MessageLog::Texts().push_back(r.text ? r.text : "");
        MessageLog::Captions().push_back(r.caption ? r.caption : "");
        return IDOK;
    });
    return true;
}();
}  // namespace
