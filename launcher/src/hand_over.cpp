#include "HandOver.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool EndsWithRdp(std::string_view s) {
    return s.size() > 4 && s.substr(s.size() - 4) == ".rdp";
}

}  // namespace

std::string RdpArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        const std::string_view arg(argv[i]);
        if (arg.empty() || arg[0] == '-' || !EndsWithRdp(arg)) continue;
        std::error_code ec;
        const fs::path abs = fs::absolute(fs::path(std::string(arg)), ec);
        if (ec) return {};
        return abs.lexically_normal().string();
    }
    return {};
}

std::optional<std::string> AcceptHandOver(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kHandOverPathMax) return std::nullopt;
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    if (bytes[0] != '/' || !EndsWithRdp(bytes)) return std::nullopt;
    const std::string path(bytes);
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec) || ec) return std::nullopt;
    return path;
}

int SendHandOver(const std::string& path, int* reply, uint32_t timeoutMs) {
    return plat::SendLocalMessage(kPanelTitle, kOpenFileMessage, path, reply, timeoutMs);
}

int CHandOverListener::Listen(OnFile onFile, std::string_view name) {
    return m_listener.Listen(name, [onFile = std::move(onFile)](uint32_t message,
                                                               const std::string& bytes) {
        if (message != kOpenFileMessage) return kHandOverRefused;
        const std::optional<std::string> path = AcceptHandOver(bytes);
        if (!path) return kHandOverRefused;
        onFile(*path);
        return kHandOverAccepted;
    });
}
