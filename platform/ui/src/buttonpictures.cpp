/*
 * Puts icons from a module's resources on a dialog's buttons, passing over controls that are no
 * CButton and pictures that do not load, and returns how many it set.
 */
#include "plat/ui/buttonpictures.h"

namespace plat::ui {

int SetButtonPictures(CWnd* dialog, HINSTANCE module, const char* type,
                      std::span<const ButtonPicture> pictures) {
    if (!dialog) return 0;
    int set = 0;
    for (const ButtonPicture& p : pictures) {
        auto* button = dynamic_cast<CButton*>(dialog->GetDlgItem(p.control));
        if (!button) continue;
        HICON icon = type ? LoadIcon(module, type, p.picture) : LoadIcon(module, p.picture);
        if (!icon) continue;
        button->SetIcon(icon);
        ++set;
    }
    return set;
}

}  // namespace plat::ui
