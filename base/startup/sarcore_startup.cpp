// Attach and detach of libSarcore.so, and the start-up of a program.
#include <cstring>
#include <string>

#include "BLog.h"
#include "FileMgrBlockMap.h"
#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "LibAllMgr.h"
#include "MapFormatSupport.h"
#include "plat/localmsg.h"
#include "plat/module.h"

namespace {

constexpr const char* kSplashWindowClass = "Quorvane Darur Splash Window";
constexpr uint32_t kSplashData = 1;       // data word of the start-up texts
constexpr uint32_t kSplashWaitMs = 2000;  // a sent message waits for the splash window

HINSTANCE g_hSarcore = nullptr;

// Length of the longest prefix of text of at most limit bytes that ends on a character.
size_t Utf8Prefix(const char* text, size_t limit) {
    size_t n = std::strlen(text);
    if (n <= limit) return n;
    n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Runs when the library attaches to the process and when it leaves it.
struct SarcoreAttach {
    SarcoreAttach() {
        SendSplashText("Sarcore Module Initializing...");
        g_CreateBLog();
        g_hSarcore = plat::ThisModule();
        AddModule("Sarcore.dll");
        LoadViewerSettings();
    }
    ~SarcoreAttach() { g_DestroyBLog(); }
};

const SarcoreAttach g_attach;

}  // namespace

HINSTANCE SarcoreInstance() {
    return g_hSarcore;
}

int SendSplashText(const char* text) {
    if (!text) return plat::kInvalidArgument;
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((kSplashData >> (8 * i)) & 0xFF);
    bytes += text;
    int reply = 0;
    return plat::SendLocalMessage(kSplashWindowClass, WM_COPYDATA, bytes, &reply, kSplashWaitMs);
}

void InitAllStructs(const char* appName) {
    GetLibAllMgr()->LoadLibrarys();
    if (appName) {
        const size_t n = Utf8Prefix(appName, sizeof AppName - 1);
        std::memcpy(AppName, appName, n);
        AppName[n] = '\0';
    }
    GetFormatSupport()->Init();
    GetMapFormatSupport()->Init();
    CFileMgrBlockMapCashe::Instance().Init();
}
