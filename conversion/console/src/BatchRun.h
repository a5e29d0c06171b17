#pragma once
// The console batch converter: converts every input of a batch settings file into its
// output with the import command of the format that reads the input type, one after another
// on the calling thread.
//
// Exit codes: 0 every input converted; 1 no argument, an input file that does not exist, or
// settings refused (a broken limit, two inputs with the same output); 2 input and output
// counts differ; 3 no input, or a settings file that is missing, a folder or unreadable text;
// 4 no loaded format serves the input type; 5 one conversion or more failed (the others were
// done). Messages that end the program before it converts go to standard error; so do the
// reason of each failed conversion and, at the end of a run, the line "converted N of M".
// Standard output carries "Convert '<input>' to '<output>'" per input, the progress, and
// "Wrote '<file>'" for every file that a conversion placed.
//
// Every conversion writes into a fresh hidden folder beside its output (Staging.h); the files
// it made move beside the output when it succeeds and are removed when it fails, so a failed
// conversion leaves nothing behind, and a file that an earlier input of the run wrote is never
// replaced. The files of one conversion take their names together (plat::CommitStagedFiles):
// a run that ends between their renames leaves the rest to the next run into that folder,
// which completes them before it removes the staging folders that ended runs left. A file is
// synced before it takes its name by the rule of plat/staged_file.h (when it replaces one, or
// for durable outputs). Relative paths are taken against the folder the program started in.
#include <set>
#include <string>
#include <vector>

#include "FormatSupport.h"

class CConsoleMeterInfo;
struct CreateViewStruct;

constexpr int kExitConversionFailed = 5;

// The whole program after the application type has been set: argv[1] names the settings.
int RunBatchConsole(int argc, const char* const* argv);

struct ConversionOutcome {
    bool ok = false;
    std::string reason;                // why it failed
    std::vector<std::string> outputs;  // files written beside the output, by full path
};

// One conversion of input into output (full paths) by format, staged as above; a conversion
// that would replace one of `earlier` (files written by this run) fails and places nothing.
ConversionOutcome ConvertStaged(FormatItem& format, const std::string& input,
                                const std::string& output, CreateViewStruct& view,
                                CConsoleMeterInfo& meter, int targetFormat,
                                const std::set<std::string>& earlier = {});
