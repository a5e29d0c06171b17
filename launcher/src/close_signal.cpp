/*
 * Listens on the endpoint derived from an install folder and turns a close message into a call of
 * onClose, answered with 0, while any other message is answered with 1 and has no effect.
 */
#include "CloseSignal.h"

#include <exception>

#include "deploykit/deploykit.h"
#include "plat/files.h"
#include "plat/status.h"

int CCloseSignalListener::Listen(OnClose onClose) { return Listen(std::move(onClose), plat::ProgramFolder()); }

int CCloseSignalListener::Listen(OnClose onClose, const std::string& installFolder) {
    std::string endpoint;
    try {
        endpoint = deploykit::DkEventEndpoint(deploykit::DkEventName(installFolder));
    } catch (const std::exception&) {
        return plat::kInvalidArgument;  // no folder
    }
    return m_listener.Listen(endpoint, [onClose = std::move(onClose)](uint32_t message, const std::string&) {
        if (message != deploykit::kCloseMessage) return 1;
        onClose();
        return 0;
    });
}
