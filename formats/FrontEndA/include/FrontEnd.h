#pragma once
// The command function of a family-A import plug-in. A plug-in keeps one FamilyPlugin (its
// module, resource ids, capability word and reader factory), fills its name and extension
// lists once from its format string (LoadFormatNames), and forwards the five registration
// callbacks here.
//
// Commands answered: 1 size and type of the product, 8 one output sub-format, 9 "Internal
// format" / "rdp", 11 yes at once, 13 the import: the sheet (file name, preview, subset,
// the reader's table and pages, the outputs), then the checked units convert one after
// another over the chosen window. Every answer is the capability word (11 answers 1).
// After a cancel no further unit converts. In a console program no sheet is shown: the units
// that start checked convert over the whole image.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndIds.h"
#include "ImportInterfaces.h"
#include "plat/wintypes.h"

constexpr unsigned long kFamilyACapabilities = 0x14840;

struct FamilyPlugin {
    HINSTANCE module = nullptr;
    const FrontEndIds* ids = &FrontEndIds::Standard();
    unsigned long caps = kFamilyACapabilities;
    // The reader of a product; empty when the file cannot be read.
    std::function<std::shared_ptr<IFormat>(const std::string& path)> create;
    std::vector<std::string> names;
    std::vector<std::string> exts;
};

// Lines of text taken in pairs: display name, then extension (a missing last line gives an
// empty extension).
void ParseFormatNames(const std::string& text, std::vector<std::string>& names,
                      std::vector<std::string>& exts);
// Fills the lists from the module's own string ids->strFormats.
void LoadFormatNames(FamilyPlugin& plugin);

unsigned long FamilyInfoProc(FamilyPlugin& plugin, int index, const char* path, int command,
                             void* data, int64_t param);

// Command 13.
unsigned long FamilyImport(FamilyPlugin& plugin, const char* path, ImportRequest* request);

// The window inside an image of width x height: origin in 0 .. size - 1, sizes in
// 1 .. size - origin; a zero size stays zero (the whole image).
Subset ClampSubset(Subset s, int64_t width, int64_t height);
