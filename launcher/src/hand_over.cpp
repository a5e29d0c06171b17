/*
 * Passes the path of a raster file from a new start of the program to a panel listening on the
 * same display. The sender takes the path from its command line and sends it to an endpoint named
 * after the display. The listener checks the bytes and the file before it calls onFile, and
 * answers with the code of that check, which HandOverRefusal turns into a message for the user.
 */
#include "HandOver.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Texts.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace fs = std::filesystem;

namespace {

bool EndsWithRdp(std::string_view s) {
    return s.size() > 4 && s.substr(s.size() - 4) == ".rdp";
}

}  // namespace

// Sender and listener must arrive at the same name, so both use this function. A display key of up
// to 20 characters is used whole; a longer one shrinks to its last 8 characters, a dash and 8 hex
// digits, 17 in all. Without a key the name is the bare panel title.
std::string HandOverEndpoint() {
    std::string display = plat::DisplayKey();
    if (display.empty()) return kPanelTitle;
    if (display.size() > 20) {
        // Socket names are short: the tail and an FNV-1a hash keep long names apart.
        uint32_t h = 2166136261u;
        for (unsigned char c : display) h = (h ^ c) * 16777619u;
        char hex[12];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h));
        display = display.substr(display.size() - 8) + "-" + hex;
    }
    return std::string(kPanelTitle) + " on " + display;
}

std::string RdpArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        const std::string_view arg(argv[i]);
        if (arg.empty() || arg[0] == '-' || !EndsWithRdp(arg)) continue;
        std::error_code ec;
        // The listener may have another current folder, so the path is made absolute here:
        // "../a.rdp" in /home/maps becomes /home/a.rdp. The first matching argument decides, even
        // if it cannot be resolved.
        const fs::path abs = fs::absolute(fs::path(std::string(arg)), ec);
        if (ec) return {};
        return abs.lexically_normal().string();
    }
    return {};
}

// The tests on the bytes come first, so a malformed message is refused before the file system is
// touched.
int CheckHandOver(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kHandOverPathMax) return kHandOverRefused;
    if (bytes.find('\0') != std::string_view::npos) return kHandOverRefused;
    if (bytes[0] != '/' || !EndsWithRdp(bytes)) return kHandOverRefused;
    const std::string path(bytes);
    std::error_code ec;
    const fs::file_status st = fs::status(fs::path(path), ec);
    // Tested before ec, since a missing file can set ec too and would then be reported as
    // unreadable.
    if (st.type() == fs::file_type::not_found) return kHandOverMissing;
    if (ec) return kHandOverUnreadable;  // a folder on the way that may not be searched
    if (st.type() != fs::file_type::regular) return kHandOverNotRegular;
    // Opened as the viewer will open it, which also never waits.
    plat::InputFile file;
    const int rc = file.Open(path);
    return rc == plat::kOk ? kHandOverAccepted : rc == plat::kNotFound ? kHandOverMissing
                                                                      : kHandOverUnreadable;
}

std::optional<std::string> AcceptHandOver(std::string_view bytes) {
    if (CheckHandOver(bytes) != kHandOverAccepted) return std::nullopt;
    return std::string(bytes);
}

std::string HandOverRefusal(int code, const std::string& path) {
    const char* why;
    switch (code) {
        case kHandOverAccepted:
            return {};
        case kHandOverMissing:
            why = Tr("the file does not exist", "файл не существует");
            break;
        case kHandOverNotRegular:
            why = Tr("it is not a regular file", "это не обычный файл");
            break;
        case kHandOverUnreadable:
            why = Tr("you have no permission to read it", "нет прав на чтение файла");
            break;
        default:
            why = Tr("it is not an internal raster file (.rdp) named by its full path",
                     "это не внутренний растровый файл (.rdp), заданный полным путём");
            break;
    }
    return std::string(Tr("Cannot open ", "Невозможно открыть ")) + path + ": " + why;
}

int SendHandOver(const std::string& path, int* reply, uint32_t timeoutMs) {
    return plat::SendLocalMessage(HandOverEndpoint(), kOpenFileMessage, path, reply, timeoutMs);
}

int CHandOverListener::Listen(OnFile onFile, std::string_view name) {
    return m_listener.Listen(name, [onFile = std::move(onFile)](uint32_t message,
                                                               const std::string& bytes) {
        if (message != kOpenFileMessage) return kHandOverRefused;
        const int code = CheckHandOver(bytes);
        // The callback runs before the code is returned, so a slow one delays the sender's answer.
        if (code == kHandOverAccepted) onFile(bytes);
        return code;
    });
}
