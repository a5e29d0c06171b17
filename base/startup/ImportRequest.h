#pragma once
// Record of format commands 13 (import) and 14 (export) sent to a format plug-in: where the
// result goes, the caller's view options (the console passes a zeroed record), the progress
// object (never null) and the target sub-format.
struct CreateViewStruct;
class CMeterInfoBase;

struct ImportRequest {
    const char* outputPath;
    CreateViewStruct* view;
    CMeterInfoBase* progress;
    int targetFormat;
};
