#pragma once
// Registration of the "Sentinel-1" import format ("safe") and its command function, which
// answer through the plug-in frame (ImportPlugin.h).
//
// Commands: 1 size and pixel type of a product named relative to the current folder (a full
// path stands as it is); 8 one output format; 9 its name and extension; 11 nothing (answers
// 1); 13 the import of a product: in a console program every enabled measurement converts
// over the whole image without any window (deburst and deramp off), otherwise the import
// sheet chooses. Command 13 answers 1 when every chosen measurement converted, and 0
// otherwise: a cancelled sheet, a conversion cancelled through the progress or one that
// failed; a product without a usable measurement is reported and answers 0. Every other command answers the capability word and touches
// nothing.
#include <cstdint>

namespace sentinel {

constexpr unsigned long kCapabilities = 0x14840;

int FormatCountProc();
char* FormatExtProc(int index);
char* FormatNameProc(int index);
int FormatTestProc(int index, const char* path);
unsigned long FormatInfoProc(int subFormat, const char* path, int command, void* data,
                             int64_t param, void* extra, int flag);

}  // namespace sentinel
