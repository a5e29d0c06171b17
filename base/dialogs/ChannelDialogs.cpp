// The templates of the two channel dialogs.
#include "PlaneChoiseDlg.h"
#include "SaveRGBDlg.h"
#include "plat/resources.h"

namespace {

// String ids for the message shown when OK is pressed before all three channels are named: this
// one for a nonzero open mode, the next for zero.
constexpr int kInputMissing = 143;
constexpr int kOutputMissing = 144;

// Builds the layout shared by both dialogs. `ids` must be in the order red, green, blue, because
// CChannelFilesDlg binds ids[i] to channel i and callers read the paths by that index.
DlgTemplate makeTemplate(const char* caption, const char* ok, const char* cancel, const char* red,
                         const char* green, const char* blue, const int (&ids)[3], int cy) {
    DlgTemplate t;
    t.caption = caption;
    t.cx = 188;
    t.cy = cy;
    t.fontName = "MS Sans Serif";
    // The frames are placeholders to which the file-name controls are attached by id; the group
    // boxes use -1 as nothing looks them up. The buttons end at 161 + 14 = 175, so `cy` must not
    // be smaller.
    t.items = {
        {-1, DlgCtl::GroupBox, red, 8, 4, 172, 48},
        {ids[0], DlgCtl::Frame, "", 12, 17, 160, 31, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, green, 8, 57, 172, 48},
        {ids[1], DlgCtl::Frame, "", 12, 69, 160, 31, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, blue, 8, 108, 172, 48},
        {ids[2], DlgCtl::Frame, "", 12, 121, 160, 31, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, ok, 28, 161, 60, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, cancel, 104, 161, 60, 14, WS_TABSTOP},
    };
    return t;
}

constexpr int kPlaneIds[3] = {IDC_PLANE_RED, IDC_PLANE_GREEN, IDC_PLANE_BLUE};
constexpr int kSaveIds[3] = {IDC_SAVERGB_RED, IDC_SAVERGB_GREEN, IDC_SAVERGB_BLUE};

const DlgTemplate* planeTemplate() {
    // Both languages are built once, on the first call, and live until the program ends, so the
    // returned pointer stays valid. The language is asked for on each call and therefore applies
    // to the next dialog constructed.
    static const DlgTemplate en = makeTemplate("Color channels", "Open", "Cancel", "Red channel",
                                               "Green channel", "Blue channel", kPlaneIds, 180);
    static const DlgTemplate ru =
        makeTemplate("Цветовые каналы", "Открыть", "Отмена", "Красный канал", "Зелёный канал",
                     "Синий канал", kPlaneIds, 180);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

const DlgTemplate* saveTemplate() {
    static const DlgTemplate en = makeTemplate("Color channels", "Save", "Cancel", "Red channel",
                                               "Green channel", "Blue channel", kSaveIds, 178);
    static const DlgTemplate ru =
        makeTemplate("Цветовые каналы", "Сохранить", "Отмена", "Красный канал", "Зелёный канал",
                     "Синий канал", kSaveIds, 178);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

// A null start folder makes the base class leave the channels' folders alone.
CPlaneChoiseDlg::CPlaneChoiseDlg(CWnd* parent, int openMode)
    : CChannelFilesDlg(planeTemplate(), parent, nullptr, openMode, kPlaneIds,
                       openMode ? kInputMissing : kOutputMissing) {}

// Any non-null folder, even an empty text, counts as given and is handed to all three channels.
CPlaneChoiseDlg::CPlaneChoiseDlg(CWnd* parent, const char* startFolder, int openMode)
    : CChannelFilesDlg(planeTemplate(), parent, startFolder, openMode, kPlaneIds,
                       openMode ? kInputMissing : kOutputMissing) {}

CSaveRGBDlg::CSaveRGBDlg(CWnd* parent, int openFiles)
    : CChannelFilesDlg(saveTemplate(), parent, nullptr, openFiles, kSaveIds,
                       openFiles ? kInputMissing : kOutputMissing) {}

CSaveRGBDlg::CSaveRGBDlg(CWnd* parent, const char* startFolder, int openFiles)
    : CChannelFilesDlg(saveTemplate(), parent, startFolder, openFiles, kSaveIds,
                       openFiles ? kInputMissing : kOutputMissing) {}
