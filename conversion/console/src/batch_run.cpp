#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "BatchFormats.h"
#include "BatchRun.h"
#include "BatchSettings.h"
#include "ConsoleMeterInfo.h"
#include "CreateViewStruct.h"
#include "GlobalSettings.h"
#include "ImportRequest.h"
#include "LibAllMgr.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "Staging.h"
#include "plat/console.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "plat/termination.h"
#include "plat/thread.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppName = "TransvertPackConsole";
constexpr uint32_t kNoArgumentWaitMs = 5000;
constexpr int kImportCommand = 13;

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// A message on standard error, after what standard output holds so far.
void Complain(const std::string& text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void PrintFailure(const std::string& input, const std::string& reason) {
    Complain("Conversion failed: '" + input + "': " + reason + "\n");
}

// Runs command 13 and gives its answer, or the reason of an exception in `failure`.
unsigned long CallImport(FormatItem& format, const std::string& input, ImportRequest& request,
                         std::string& failure) {
    try {
        return format.info(format.index, input.c_str(), kImportCommand, &request, 0, nullptr, 1);
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        failure = std::string("the format stopped with an error: ") + text;
    } catch (const std::exception& e) {
        failure = std::string("the format stopped with an error: ") + e.what();
    } catch (...) {
        failure = "the format stopped with an unknown error";
    }
    return 0;
}

std::string AbsolutePath(const std::string& p) {
    if (p.empty()) return p;
    std::error_code ec;
    const fs::path a = fs::absolute(fs::path(p), ec);
    return ec ? p : a.lexically_normal().string();
}

// The file a path names, links in its folders resolved, for telling two outputs apart.
std::string SameFileKey(const std::string& p) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(fs::path(p), ec);
    return ec ? p : c.string();
}

// "Settings refused" for the first two inputs with the same output; empty when all differ.
std::string SharedOutput(const std::vector<std::string>& outputs) {
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto [it, added] = first.try_emplace(SameFileKey(outputs[i]), i);
        if (!added)
            return "Settings refused: inputs " + std::to_string(it->second) + " and " +
                   std::to_string(i) + " have the same output '" + outputs[i] + "'";
    }
    return {};
}

// Completes the outputs of conversions that ended between the renames of their files, then
// removes what ended runs left in the outputs' folders.
void SweepStaleStaging(const std::vector<std::string>& outputs) {
    std::set<fs::path> folders;
    for (const std::string& o : outputs) folders.insert(fs::path(o).parent_path());
    for (const fs::path& f : folders) {
        if (const int finished = plat::FinishStagedSets(f.string()); finished > 0)
            Complain("Completed the renames of " + std::to_string(finished) +
                     " conversion(s) that ended while placing their files in '" + f.string() +
                     "'\n");
        RemoveStaleStaging(f, [](const std::string& path, int owner) {
            Complain("Removed '" + path + "', left by process " + std::to_string(owner) +
                     " that has ended\n");
        });
    }
}

}  // namespace

ConversionOutcome ConvertStaged(FormatItem& format, const std::string& input,
                                const std::string& output, CreateViewStruct& view,
                                CConsoleMeterInfo& meter, int targetFormat,
                                const std::set<std::string>& earlier) {
    ConversionOutcome outcome;
    const fs::path target(output);
    const std::string name = target.filename().string();
    if (name.empty()) {
        outcome.reason = "the output path names no file";
        return outcome;
    }
    const fs::path folder = target.parent_path();
    const fs::path staging = MakeStagingFolder(folder);
    if (staging.empty()) {
        outcome.reason = "cannot write in the output folder '" + folder.string() + "'";
        return outcome;
    }
    const int cleanup = plat::RemoveOnTermination(staging.string());

    const std::string staged = (staging / name).string();
    ImportRequest request{staged.c_str(), &view, &meter, targetFormat};

    TakeLastConsoleMessage();
    std::string failure;
    const unsigned long answer = CallImport(format, input, request, failure);
    meter.EndLine();
    const CString said = TakeLastConsoleMessage();

    std::error_code ec;
    std::vector<fs::path> made;
    for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
        made.push_back(it->path());
    if (failure.empty() && answer == 0)
        failure =
            said.IsEmpty() ? "the format refused the file or its conversion failed" : said.str();
    if (failure.empty() && made.empty())
        failure = said.IsEmpty() ? "the format wrote no output file" : said.str();

    std::sort(made.begin(), made.end());
    for (const fs::path& m : made) {
        if (!failure.empty()) break;
        const std::string dest = (folder / m.filename()).string();
        if (earlier.count(dest))
            failure = "its file '" + dest + "' would replace the one an earlier input wrote";
    }
    if (failure.empty()) {
        // The files take their names together, under a journal when there are several: a run
        // that ends between two renames leaves the rest to the next one.
        std::vector<std::string> names;
        for (const fs::path& m : made) names.push_back(m.filename().string());
        switch (plat::CommitStagedFiles(staging.string(), names)) {
            case plat::kOk:
                for (const std::string& n : names) outcome.outputs.push_back((folder / n).string());
                break;
            case plat::kInvalidArgument:
                failure = "it wrote something other than files";
                break;
            case plat::kAccessDenied:
                failure = "a folder or a device in '" + folder.string() +
                          "' has the name of one of its files";
                break;
            default:
                failure = "cannot move its files into '" + folder.string() + "'";
                break;
        }
    }
    fs::remove_all(staging, ec);
    plat::KeepOnTermination(cleanup);
    outcome.ok = failure.empty();
    outcome.reason = failure;
    return outcome;
}

int RunBatchConsole(int argc, const char* const* argv) {
    if (argc < 2 || !argv[1]) {
        Complain("Test 1\n");
        plat::SleepMs(kNoArgumentWaitMs);
        Complain("Test 2\n");
        plat::SleepMs(kNoArgumentWaitMs);
        return 1;
    }

    BatchSettings settings;
    const BatchReadResult read = ReadBatchSettings(
        argv[1], settings, [](const std::string& p) { return IsFileExist(p.c_str()) != 0; });
    switch (read.status) {
        case kBatchReadMissingInput:
            Complain(GetResourceString(202).str() + ": '" + read.missing + "'\n");
            return 1;
        case kBatchReadRefused:
            Complain(read.message + "\n");
            return 1;
        case kBatchReadUnreadable:
            Complain(read.message + "\n");
            return 3;
        default:
            break;
    }
    if (settings.inputCount != settings.outputCount) {
        Complain("\n Error 2 \n");
        return 2;
    }
    if (settings.inputCount < 1) {
        Complain("\n Error 3 \n");
        return 3;
    }
    // Loading the libraries moves the current folder: relative paths are fixed here.
    for (std::string& p : settings.inputs) p = AbsolutePath(p);
    for (std::string& p : settings.outputs) p = AbsolutePath(p);
    if (const std::string shared = SharedOutput(settings.outputs); !shared.empty()) {
        Complain(shared + "\n");
        return 1;
    }

    InitAllStructs(kAppName);
    const BatchFormatTable table = BuildBatchFormatTable(*GetFormatSupport());
    const auto found = table.find(settings.inputType);
    if (found == table.end()) {
        Complain("\n Error 4 \n");
        return 4;
    }
    FormatItem& format = *found->second;
    SweepStaleStaging(settings.outputs);

    CConsoleMeterInfo meter(stdout, plat::IsTerminal(plat::StdStream::Output));
    std::set<std::string> written;
    int converted = 0;
    for (int i = 0; i < settings.inputCount; ++i) {
        Print("Convert '" + settings.inputs[i] + "' to '" + settings.outputs[i] + "'\n");
        // A record of its own for every input: a format may fill in the window it read.
        CreateViewStruct view;
        std::memset(&view, 0, sizeof view);
        view.pFormat = &format;
        const ConversionOutcome outcome =
            ConvertStaged(format, settings.inputs[i], settings.outputs[i], view, meter,
                          settings.outputType, written);
        if (!outcome.ok) {
            PrintFailure(settings.inputs[i], outcome.reason);
            continue;
        }
        ++converted;
        for (const std::string& file : outcome.outputs) {
            written.insert(file);
            Print("Wrote '" + file + "'\n");
        }
    }
    Complain("converted " + std::to_string(converted) + " of " +
             std::to_string(settings.inputCount) + "\n");
    return converted == settings.inputCount ? 0 : kExitConversionFailed;
}
