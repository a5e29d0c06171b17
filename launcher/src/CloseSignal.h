#pragma once
// The installer's close signal, the running program's side. The program listens on the
// endpoint of the close event of its own installation folder (the folder the program lies
// in), a local socket of its user with mode 0600; each close message calls onClose on the
// listener's thread and is answered at once, so that the installer goes on while the panel
// asks about what is not saved and closes.
#include <functional>
#include <string>

#include "plat/localmsg.h"

class CCloseSignalListener {
public:
    using OnClose = std::function<void()>;
    // plat::kOk; kAlreadyExists when another program of this folder listens already.
    int Listen(OnClose onClose);
    int Listen(OnClose onClose, const std::string& installFolder);
    void Stop() { m_listener.Stop(); }
    bool Listening() const { return m_listener.Listening(); }

private:
    plat::LocalListener m_listener;
};
