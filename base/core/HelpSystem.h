#pragma once
// Help files are opened in one place: the desktop's handler gets the file through the
// platform's opener (plat::ui::OpenWithDesktop; topics inside the file are not addressed). CallHelpSystem opens the system's help file through this; tools
// with their own help file call it with that file.

// 1 when file exists and was handed to the handler, 0 otherwise.
int OpenHelpFile(const char* file);
