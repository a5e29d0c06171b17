#pragma once
// Hand-over of an internal raster file from a second start to the running program. The
// running panel listens on the local socket of its user and display, named after its title
// and the display (a start on another display runs a panel of its own); a second start
// sends the absolute path of its ".rdp" argument as message 1039 and ends when the panel
// accepted it. The receiver takes only an absolute path ending in ".rdp", without zero bytes
// and at most kHandOverPathMax bytes long, of a regular file that it can open for reading;
// anything else is answered with the reason it was refused, which the second start tells.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plat/localmsg.h"

// The panel's title: the name a running program is found by.
inline constexpr char kPanelTitle[] = "  Quorvane Darur";
inline constexpr uint32_t kOpenFileMessage = 1039;
inline constexpr size_t kHandOverPathMax = 4096;

// Reply codes of the running panel: accepted, or why the path was refused.
inline constexpr int kHandOverAccepted = 0;
inline constexpr int kHandOverRefused = 1;      // not an absolute ".rdp" path, or not message 1039
inline constexpr int kHandOverMissing = 2;      // nothing at the path
inline constexpr int kHandOverNotRegular = 3;   // a folder, device, FIFO or socket
inline constexpr int kHandOverUnreadable = 4;   // the user may not read the file

// The hand-over's endpoint for the display of this process (plat::DisplayKey): the title,
// then the display; a long display name is shortened with a hash of the whole.
std::string HandOverEndpoint();

// The first argument after the program name that ends in ".rdp", made absolute against the
// current folder; empty when there is none.
std::string RdpArgument(int argc, const char* const* argv);

// kHandOverAccepted when bytes name a file the panel may open, else the reply code of the
// reason. Never waits on the file (a FIFO is refused as it is).
int CheckHandOver(std::string_view bytes);

// The path a received message names, when it may be opened.
std::optional<std::string> AcceptHandOver(std::string_view bytes);

// Why path cannot be opened, for the user, in the language of the user interface; empty
// for kHandOverAccepted. An unknown code (a newer panel) reads as a plain refusal.
std::string HandOverRefusal(int code, const std::string& path);

// Sends path to a running panel. kOk with *reply set when one answered; plat::kNotFound when
// none runs; plat::kTimeout or plat::kIoError when one runs but did not answer.
int SendHandOver(const std::string& path, int* reply, uint32_t timeoutMs = 5000);

// The panel's side: calls onFile (on the listener's thread) with each accepted path.
class CHandOverListener {
public:
    using OnFile = std::function<void(const std::string& path)>;
    // plat::kOk; kAlreadyExists when another program listens already.
    int Listen(OnFile onFile) { return Listen(std::move(onFile), HandOverEndpoint()); }
    int Listen(OnFile onFile, std::string_view name);
    void Stop() { m_listener.Stop(); }
    bool Listening() const { return m_listener.Listening(); }

private:
    plat::LocalListener m_listener;
};
