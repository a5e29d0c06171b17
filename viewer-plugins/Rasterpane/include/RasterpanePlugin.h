#pragma once
// Registration of the internal raster format ("rdp", import format 0) and its command function.
//
// The command function answers the capability word for every command that succeeds and 0 on
// failure: a sub-format other than 0, a file whose image record (tag 0) cannot be read, a
// failed view creation. A null path answers the capability word without touching any file.
// Commands: 1 size and pixel type; 2 the number of stretch modes (5); 3 the text and parameter
// mask of one stretch mode; 4 no band list (0); 6 the thumbnail from the 200 x 200 preview
// (tag 4) through the palette (tag 201) or in grey; 10 the modal tag-information dialog (param
// is the parent window's handle); 12 the view of the file (CViewRasterRDP), whose pointer is
// stored at the address in param and then belongs to the caller. Others do nothing.
#include <cstdint>

namespace rasterpane {

constexpr unsigned long kCapabilities = 0x2176A;
constexpr int kStretchModeCount = 5;

int FormatCountProc();
char* FormatExtProc(int index);
char* FormatNameProc(int index);
int FormatTestProc(int index, const char* path);
unsigned long FormatInfoProc(int index, const char* path, int command, void* data, int64_t param,
                             void* extra, int flag);

}  // namespace rasterpane
