// The close-signal export: pop the folder, build the event name, signal its listener.
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "deploykit/deploykit.h"
#include "dk_text.h"
#include "plat/localmsg.h"

namespace deploykit {
namespace {

// The installer's arguments, kept for the plug-in API as the installer expects.
struct InstallerState {
    void* parent = nullptr;
    int stringSize = 0;
    char16_t* variables = nullptr;
    dk_stack_t** stackTop = nullptr;
} g_installer;

// Installer string sizes are 1024 or 8192 units; anything outside this is not a real installer.
constexpr int kStringSizeMax = 1 << 16;
// Time the listener has to answer the signal.
constexpr uint32_t kAnswerMs = 5000;

void Line(const char* text) {
    std::fputs(text, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

bool Signal(const std::u16string& folder) {
    try {
        const std::u16string name = DkEventName(Utf16ToUtf8Escaped(folder));
        int reply = -1;
        // Delivered only when the listener read the message and answered.
        return plat::SendLocalMessage(DkEventEndpoint(name), kCloseMessage, {}, &reply, kAnswerMs) ==
               plat::kOk;
    } catch (const std::exception& e) {
        std::fputs("Error while closing: ", stdout);
        Line(e.what());
        return false;
    }
}

}  // namespace

std::u16string DkEventName(std::string_view folderUtf8) {
    if (folderUtf8.empty()) throw std::invalid_argument("Argument 'folder' must not be empty");
    std::string text = StripTrailingBackslashes(folderUtf8);
    text = LongPathForm(text);
    text = Utf16ToUtf8Escaped(UpperCase(Utf8ToUtf16Escaped(text)));
    std::string joined = "QvCloseEvent:" + text;
    for (char& c : joined)
        if (c == '\\') c = ':';
    std::u16string name = Utf8ToUtf16Escaped(joined);
    if (name.size() > kEventNameMax) {
        std::vector<unsigned char> bytes;
        bytes.reserve(name.size() * 2);
        for (char16_t u : name) {
            bytes.push_back(static_cast<unsigned char>(u & 0xFF));
            bytes.push_back(static_cast<unsigned char>(u >> 8));
        }
        const std::string suffix =
            FormatA("::%lX", static_cast<unsigned long>(Crc32(bytes.data(), bytes.size())));
        name.resize(kEventNameMax - suffix.size());
        name.append(suffix.begin(), suffix.end());
    }
    return name;
}

std::string DkEventEndpoint(std::u16string_view eventName) {
    std::string stem;
    for (char16_t u : eventName.substr(0, 40))
        stem += (u < 0x80 && std::isalnum(static_cast<int>(u))) ? static_cast<char>(u) : '_';
    std::vector<unsigned char> bytes;
    for (char16_t u : eventName) {
        bytes.push_back(static_cast<unsigned char>(u & 0xFF));
        bytes.push_back(static_cast<unsigned char>(u >> 8));
    }
    return stem + FormatA("-%08X", static_cast<unsigned>(Crc32(bytes.data(), bytes.size())));
}

}  // namespace deploykit

extern "C" __attribute__((visibility("default"))) void CallQvCloseSignal(void* parent, int stringSize,
                                                                        char16_t* variables,
                                                                        dk_stack_t** stackTop) {
    using namespace deploykit;
    g_installer = {parent, stringSize, variables, stackTop};
    try {
        if (stringSize <= 0 || stringSize > kStringSizeMax) {
            dkPopString(stackTop, nullptr, 0);  // the entry is consumed all the same
            Line("no path is passed to CallQvCloseSignal");
            return;
        }
        std::vector<char16_t> buf(static_cast<size_t>(stringSize) + 1, 0);
        dkPopString(stackTop, buf.data(), stringSize);
        const std::u16string folder(buf.data());
        if (folder.empty()) {
            Line("no path is passed to CallQvCloseSignal");
            return;
        }
        Line(Signal(folder) ? "CloseEvent was sent" : "No appliction is running");
    } catch (...) {
        // No exception may reach the installer (out of memory while building the buffer).
        Line("No appliction is running");
    }
}
