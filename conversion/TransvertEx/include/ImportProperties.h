#pragma once
// The import properties dialog of the Import / Export tool, shown for a format that answers
// command 17 with a size provider (PropertyPages.h holds the two interfaces with the format).
// On OK the caller reads the chosen subset.
#include <cstdint>
#include <string>

#include "PropertyPages.h"

class CDialog;
class CWnd;
struct CreateViewStruct;

using TransvertFormatInfoProc = unsigned long (*)(int index, const char* path, int command,
                                                  void* data, int64_t param, void* extra, int flag);

struct SubsetChoice {
    int x = 0, y = 0, width = 0, height = 0;
};

// Runs the dialog for the input when its format gives a size provider. 0: no dialog (the
// format gave none), IDOK with the subset in choice, IDCANCEL.
int RunImportProperties(TransvertFormatInfoProc proc, int index, const char* path, CWnd* parent,
                        SubsetChoice& choice);
