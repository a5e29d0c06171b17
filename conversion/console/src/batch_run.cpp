#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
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
#include "plat/console.h"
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

void PrintFailure(const std::string& input, const std::string& reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "Conversion failed: '%s': %s\n", input.c_str(), reason.c_str());
    std::fflush(stderr);
}

// A new empty folder in the output's folder for one conversion; empty path when it cannot be
// made.
fs::path MakeStagingFolder(const fs::path& folder) {
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path p = folder / (".conversion-" + std::to_string(rd()) + ".partial");
        std::error_code ec;
        if (fs::create_directory(p, ec)) return p;
        if (ec && ec != std::errc::file_exists) return {};
    }
    return {};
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

}  // namespace

ConversionOutcome ConvertStaged(FormatItem& format, const std::string& input,
                                const std::string& output, CreateViewStruct& view,
                                CConsoleMeterInfo& meter, int targetFormat) {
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

    if (failure.empty()) {
        std::sort(made.begin(), made.end());
        for (const fs::path& m : made) {
            const fs::path dest = folder / m.filename();
            fs::rename(m, dest, ec);
            if (ec) {
                failure = "cannot move '" + m.filename().string() + "' into '" + folder.string() +
                          "': " + ec.message();
                break;
            }
            outcome.outputs.push_back(dest.string());
        }
        if (!failure.empty()) {
            for (const std::string& moved : outcome.outputs) fs::remove_all(moved, ec);
            outcome.outputs.clear();
        }
    }
    fs::remove_all(staging, ec);
    outcome.ok = failure.empty();
    outcome.reason = failure;
    return outcome;
}

int RunBatchConsole(int argc, const char* const* argv) {
    if (argc < 2 || !argv[1]) {
        Print("Test 1\n");
        plat::SleepMs(kNoArgumentWaitMs);
        Print("Test 2\n");
        plat::SleepMs(kNoArgumentWaitMs);
        return 1;
    }

    BatchSettings settings;
    const BatchReadResult read = ReadBatchSettings(
        argv[1], settings, [](const std::string& p) { return IsFileExist(p.c_str()) != 0; });
    if (read.status == kBatchReadMissingInput) {
        Print(GetResourceString(202).str() + ": '" + read.missing + "'\n");
        return 1;
    }
    if (read.status == kBatchReadRefused) {
        Print(read.message + "\n");
        return 1;
    }
    if (settings.inputCount != settings.outputCount) {
        Print("\n Error 2 \n");
        return 2;
    }
    if (settings.inputCount < 1) {
        Print("\n Error 3 \n");
        return 3;
    }
    // Loading the libraries moves the current folder: relative paths are fixed here.
    for (std::string& p : settings.inputs) p = AbsolutePath(p);
    for (std::string& p : settings.outputs) p = AbsolutePath(p);

    InitAllStructs(kAppName);
    const BatchFormatTable table = BuildBatchFormatTable(*GetFormatSupport());
    const auto found = table.find(settings.inputType);
    if (found == table.end()) {
        Print("\n Error 4 \n");
        return 4;
    }
    FormatItem& format = *found->second;

    CConsoleMeterInfo meter(stdout, plat::IsTerminal(plat::StdStream::Output));
    CreateViewStruct view;
    std::memset(&view, 0, sizeof view);
    view.pFormat = &format;
    for (int i = 0; i < settings.inputCount; ++i) {
        Print("Convert '" + settings.inputs[i] + "' to '" + settings.outputs[i] + "'\n");
        const ConversionOutcome outcome = ConvertStaged(
            format, settings.inputs[i], settings.outputs[i], view, meter, settings.outputType);
        if (!outcome.ok) PrintFailure(settings.inputs[i], outcome.reason);
    }
    return 0;
}
