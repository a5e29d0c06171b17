#pragma once
// Deploykit: the installer's request that a running instance installed in a folder closes.
//
// The installer pushes the installation folder (UTF-16) on its plug-in stack and calls
// CallQvCloseSignal. The export pops it, builds the close event's name from it and signals the
// listener of that name: a local socket of the same user (the platform layer's local messages),
// whose endpoint is derived from the name by DkEventEndpoint. It writes one line on standard
// output and never throws:
//   "no path is passed to CallQvCloseSignal"  empty folder, empty stack or unusable string size
//   "CloseEvent was sent"                      the listener received the signal and answered
//   "No appliction is running"                 no listener of that name (or it did not answer)
//   "Error while closing: <text>" then "No appliction is running"  the name could not be built
//
// A listener (the installed program) computes DkEventName of its own folder, listens on
// DkEventEndpoint of that name, and closes when a message arrives.
#include <cstdint>
#include <string>
#include <string_view>

extern "C" {

// The installer's stack: a singly linked list of zero-terminated UTF-16 strings, top first.
typedef struct dk_stack {
    struct dk_stack* next;
    char16_t text[1];  // allocated to the string's length
} dk_stack_t;

// Pushes a copy of text (zero-terminated); 0 on success, 1 when out of memory or no stack.
int dkPushString(dk_stack_t** top, const char16_t* text);
// Pops the top entry into out (at most size - 1 units and a zero); 0 on success, 1 when the
// stack is empty (out is left as it is).
int dkPopString(dk_stack_t** top, char16_t* out, int size);
// Frees every entry.
void dkFreeStack(dk_stack_t** top);

// The plug-in export, in the calling form of the installer's Unicode plug-ins.
void CallQvCloseSignal(void* parent, int stringSize, char16_t* variables, dk_stack_t** stackTop);

}  // extern "C"

namespace deploykit {

// Message number of the close signal.
constexpr uint32_t kCloseMessage = 1;
// Longest event name, in UTF-16 units.
constexpr size_t kEventNameMax = 260;

// The event name of a folder (UTF-8): "QvCloseEvent:" and the stripped, resolved, upper-cased
// folder with every backslash turned into ':', shortened to 260 units with a CRC suffix.
// Throws std::invalid_argument for an empty folder.
std::u16string DkEventName(std::string_view folderUtf8);

// The local endpoint (window class) of an event name: a readable stem and the name's CRC-32,
// so that names differing only in characters a socket name cannot hold stay apart.
std::string DkEventEndpoint(std::u16string_view eventName);

}  // namespace deploykit
