#pragma once
// The record of import command 13 of a format's command function: the internal raster file to
// write, the caller's view record (subset and chosen format), the progress reporter (may be
// null) and the output sub-format index. The format may shorten the path text in place.
#include <cstdint>

class CMeterInfoBase;
struct CreateViewStruct;

struct ImportRequest {
    char* outputPath;
    CreateViewStruct* view;
    CMeterInfoBase* progress;
    int32_t targetFormat;
};

constexpr int kFormatCommandImport = 13;
