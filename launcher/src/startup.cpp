#include "Startup.h"

#include <cstdio>
#include <cstring>

#include "CloseSignal.h"
#include "DarurDlg.h"
#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "HandOver.h"
#include "LibAllMgr.h"
#include "RDPLayer.h"
#include "Texts.h"
#include "ThreadList.h"
#include "plat/faultguard.h"
#include "plat/status.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

std::string FaultMessage(unsigned code) {
    std::string name;
    if (code == 0xC000008Eu && plat::UiLanguage() == plat::kLangRussian)
        name = "Деление на ноль";
    else if (const char* n = plat::FaultName(code); n && *n)
        name = n;
    else {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", code);
        name = hex;
    }
    return std::string(Tr("Error !", "Ошибка !")) + "\n" + name + "\n" +
           Tr("Under press button all processes will be terminated !",
              "После нажатия кнопки все процессы будут завершены !");
}

namespace {

// 0: the panel ran; 1: a component is missing.
int StartMasterPanel(const std::string& rdp) {
    AddModule("Darur.exe");
    InitAllStructs(kPanelTitle);
    // The display and work files that ended sessions (a crash, a kill) could not remove.
    RemoveEndedTempFiles();
    CFormatSupport* formats = GetFormatSupport();
    if (formats->FSGetNumFormat() <= 0 || std::strcmp(formats->FSExtentionFormat(0).GetString(), "rdp") != 0) {
        ::MessageBox(nullptr, Tr("One of system components is absent !", "Отсутствует один из компонентов системы !"),
                     "Error", MB_OK);
        return 1;
    }
    CDarurDlg panel;
    if (!panel.CreatePanel()) return 1;
    CHandOverListener listener;
    // Another panel of this user already listens: this one runs on its own.
    listener.Listen([&panel](const std::string& path) { panel.QueueHandOver(path); });
    // The installer's close signal for the folder this program is installed in.
    CCloseSignalListener closeSignal;
    closeSignal.Listen([&panel] { panel.QueueCloseRequest(); });
    if (!rdp.empty()) {
        if (const int code = CheckHandOver(rdp); code == kHandOverAccepted)
            panel.OpenInNewViewer(rdp);
        else {
            const std::string why = HandOverRefusal(code, rdp);
            std::fprintf(stderr, "Darur: %s\n", why.c_str());
            ::MessageBox(nullptr, why.c_str(), AppName, MB_OK | MB_ICONERROR);
        }
    }
    plat::ui::RunMessageLoop();
    closeSignal.Stop();
    listener.Stop();
    return 0;
}

}  // namespace

int DarurMain(int argc, char** argv) {
    const std::string rdp = RdpArgument(argc, argv);
    if (!rdp.empty()) {
        int reply = -1;
        const int rc = SendHandOver(rdp, &reply);
        if (rc == plat::kOk) {
            if (reply == kHandOverAccepted) return 0;
            std::fprintf(stderr, "Darur: %s\n", HandOverRefusal(reply, rdp).c_str());
            return 1;
        }
        if (rc != plat::kNotFound) {
            // A panel runs but did not answer: a second one is not started beside it.
            std::fprintf(stderr, "Darur: %s\n",
                         (std::string(Tr("The running Darur did not answer; the file was not handed over: ",
                                         "Запущенная программа Darur не ответила; файл не передан: ")) +
                          rdp)
                             .c_str());
            return 1;
        }
    }
    if (!plat::ui::EnsureApplication()) {
        std::fprintf(stderr, "Darur: no display\n");
        return 1;
    }
    SendSplashText("Main Dialog Initializing...");
    plat::FaultInfo info;
    if (!plat::RunGuarded([&] { StartMasterPanel(rdp); }, &info))
        ::MessageBox(nullptr, FaultMessage(info.code).c_str(), AppName, MB_OK | MB_TOPMOST);
    TerminateAllThreads();
    return 0;
}
