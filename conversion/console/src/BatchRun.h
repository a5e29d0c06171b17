#pragma once
// The console batch converter: converts every input of a batch settings file into its
// output with the import command of the format that reads the input type, one after another
// on the calling thread.
//
// Exit codes: 0 every input was handed to its format (a failed conversion does not change
// it); 1 no argument, an input file that does not exist, or settings refused for a broken
// limit; 2 input and output counts differ; 3 no input; 4 no loaded format serves the input
// type. The program's own texts and the progress go to standard output; a conversion that
// fails is named on standard error with its reason.
//
// Every conversion writes into a fresh hidden folder beside its output; the files it made move
// beside the output when it succeeds and are removed when it fails, so a failed conversion
// leaves nothing behind. Relative paths are taken against the folder the program started in.
#include <cstdio>
#include <string>
#include <vector>

#include "FormatSupport.h"

class CConsoleMeterInfo;
struct CreateViewStruct;

// The whole program after the application type has been set: argv[1] names the settings.
int RunBatchConsole(int argc, const char* const* argv);

struct ConversionOutcome {
    bool ok = false;
    std::string reason;                // why it failed
    std::vector<std::string> outputs;  // files written beside the output, by full path
};

// One conversion of input into output (full paths) by format, staged as above.
ConversionOutcome ConvertStaged(FormatItem& format, const std::string& input,
                                const std::string& output, CreateViewStruct& view,
                                CConsoleMeterInfo& meter, int targetFormat);
