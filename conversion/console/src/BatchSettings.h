#pragma once
// The batch settings file ("settings.pac", and project files "*.pac"): one batch of
// conversions as an initialisation file of three sections.
//
//   [FilesList]   NumberOfInputImages, NumberOfOutputImages, InputImagesType, OutputImagesType
//   [InputFiles]  "InputPathName \xB9<i>"  = full path of input i  (i = 0, 1, ... decimal)
//   [OutputFiles] "OutputPathName \xB9<i>" = full path of output i
//
// Path keys carry the single byte 0xB9 (the numero sign of code page 1251) and are written and
// compared as bytes. Paths are UTF-8 on this system. Input i converts into output i.
//
// Reading follows the private-profile rules: section and key names compare without ASCII case,
// names and values are trimmed of blanks, a value in matching quotes loses them, the first
// section and the first key of a name count. A value that is "QQ" counts as absent: a number
// keeps its previous value, a path is empty. Numbers are an optional sign and leading digits.
// A file that is missing, a folder, not a regular file (a FIFO or device, never waited on) or
// cannot be read, and text that starts with a byte-order mark (UTF-8 or UTF-16, which the
// private-profile rules would not see through), are reported as unreadable with a message that
// says which; every value is then absent.
//
// The reader refuses, with a message and without cutting anything, a file larger than
// kBatchSettingsMaxBytes, a count above kBatchMaxPaths and any value it reads that is longer
// than kBatchMaxValueBytes or holds a zero byte. The writer refuses the same record contents
// and a path with a line break; it writes the file from scratch, and puts a path in double
// quotes when its blanks at either end (or its own outer quotes) would be lost on reading.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

constexpr int kBatchMaxPaths = 1000;
constexpr size_t kBatchMaxValueBytes = 1023;
constexpr size_t kBatchSettingsMaxBytes = 4u << 20;

// Input type codes: which format reads the inputs (see BatchFormats.h).
enum BatchInputType : int {
    kBatchCondor = 0,
    kBatchRadarsat2 = 1,
    kBatchSentinel1 = 2,
    kBatchTerraSarX = 3,
};

struct BatchSettings {
    int inputCount = 0;
    int outputCount = 0;
    int inputType = 0;                 // BatchInputType
    int outputType = 0;                // output sub-format index of the input format
    std::vector<std::string> inputs;   // inputCount entries once read
    std::vector<std::string> outputs;  // outputCount entries once read
};

// Section and key names as stored.
extern const char* const kBatchSectionList;     // "FilesList"
extern const char* const kBatchSectionInputs;   // "InputFiles"
extern const char* const kBatchSectionOutputs;  // "OutputFiles"
std::string BatchInputKey(int index);           // "InputPathName \xB9" + index
std::string BatchOutputKey(int index);          // "OutputPathName \xB9" + index

enum BatchReadStatus : int {
    kBatchReadOk = 0,
    kBatchReadMissingInput = 1,  // an input path names no file: the path is in `missing`
    kBatchReadRefused = 2,       // the file breaks a limit: `message` says which
    kBatchReadUnreadable = 3,    // no file, a folder, unreadable or a byte-order mark: `message`
};

struct BatchReadResult {
    int status = kBatchReadOk;
    std::string missing;  // the path that was not found (empty when its key was absent)
    std::string message;  // why the file was refused or could not be read
};

// Reads the file into settings (which should be fresh). When inputExists is given, each input
// path is tested right after it is read; the first one for which it answers false stops the
// reading with kBatchReadMissingInput (the output paths are then not read).
BatchReadResult ReadBatchSettings(const std::string& file, BatchSettings& settings,
                                  const std::function<bool(const std::string&)>& inputExists = {});

// The same over the bytes of a file (for the file's bounded reader and for fuzzing).
BatchReadResult ParseBatchSettings(const std::string& bytes, BatchSettings& settings,
                                   const std::function<bool(const std::string&)>& inputExists = {});

// Writes the record: counts are the sizes of the two lists. Returns true when the whole file was
// written; false with message when the record was refused (nothing written then) or a write
// failed (what was written stays).
bool WriteBatchSettings(const std::string& file, const BatchSettings& settings,
                        std::string& message);
