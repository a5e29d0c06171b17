#pragma once
// Pictures on a dialog's push buttons from a module's resources: each control takes the icon
// of its picture id, from the "ICON" resources or from those of another type holding PNG
// bytes ("PNG"). A control the dialog lacks, one that is no push button, and a picture the
// module lacks are passed over: that button keeps its text alone.
#include <span>

#include "plat/ui/controls.h"

namespace plat::ui {

struct ButtonPicture {
    int control;
    unsigned picture;
};

// type null: "ICON". Returns the number of buttons that took a picture.
int SetButtonPictures(CWnd* dialog, HINSTANCE module, const char* type,
                      std::span<const ButtonPicture> pictures);

}  // namespace plat::ui
