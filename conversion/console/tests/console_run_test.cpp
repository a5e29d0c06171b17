// The converter run as a child process from a module folder of its own: the program, the base
// libraries and the two test format plug-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "TempDir.h"
#include "plat/process.h"

namespace fs = std::filesystem;

namespace {

const std::string kNumero = "\xB9";

struct RunResult {
    int code = -1;
    std::string out, err;
};

// The module folder, made once for all tests.
class Installation {
public:
    static Installation& Get() {
        static Installation i;
        return i;
    }
    const std::string& Error() const { return error_; }
    std::string Program() const { return (dir_.Path() / "TransvertPackConsole").string(); }

private:
    Installation() {
        const fs::path bin(DARUR_BIN_DIR);
        for (const char* f : {"libSarcore.so", "libPlatform.so", "libPlatformUi.so"})
            if (fs::exists(bin / f)) Place(bin / f, f);
        Place(CONSOLE_PROGRAM, "TransvertPackConsole");
        Place(fs::path(CONSOLE_FAKE_PLUGIN_DIR) / "libconsoletest_first.so", "libfakeA.so");
        Place(fs::path(CONSOLE_FAKE_PLUGIN_DIR) / "libconsoletest_second.so", "libfakeB.so");
    }
    // The loader takes regular files only: a hard link, else a copy.
    void Place(const fs::path& from, const char* name) {
        std::error_code ec;
        fs::create_hard_link(from, dir_.Path() / name, ec);
        if (ec) fs::copy_file(from, dir_.Path() / name, ec);
        if (ec && error_.empty()) error_ = from.string() + ": " + ec.message();
    }

    TempDir dir_;
    std::string error_;
};

class ConsoleRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installation::Get().Error().empty())
            GTEST_SKIP() << "no module folder: " << Installation::Get().Error();
        setenv("DARUR_LANG", "1033", 1);
        fs::create_directories(data_.Path() / "out");
    }

    std::string Input(const std::string& name, const std::string& content) const {
        return data_.Write("in/" + name, content);
    }
    std::string Output(const std::string& name) const { return data_.File("out/" + name); }

    // Writes the settings by hand, so that counts and keys can be anything.
    std::string Settings(int inputs, int outputs, int type, const std::vector<std::string>& in,
                         const std::vector<std::string>& out, int sub = 0) const {
        std::string t = "[FilesList]\nNumberOfInputImages=" + std::to_string(inputs) +
                        "\nNumberOfOutputImages=" + std::to_string(outputs) +
                        "\nInputImagesType=" + std::to_string(type) +
                        "\nOutputImagesType=" + std::to_string(sub) + "\n[InputFiles]\n";
        for (size_t i = 0; i < in.size(); ++i) t += BatchInputKey(int(i)) + "=" + in[i] + "\n";
        t += "[OutputFiles]\n";
        for (size_t i = 0; i < out.size(); ++i) t += BatchOutputKey(int(i)) + "=" + out[i] + "\n";
        return data_.Write("out/settings" + std::to_string(++written_) + ".pac", t);
    }

    static RunResult Run(const std::vector<std::string>& args, const std::string& cwd = {}) {
        std::vector<std::string> argv = {Installation::Get().Program()};
        argv.insert(argv.end(), args.begin(), args.end());
        plat::Process p;
        plat::ProcessOptions o;
        o.captureStdout = true;
        o.captureStderr = true;
        o.workingDir = cwd;
        RunResult r;
        if (p.Start(argv, o) != plat::kOk) return r;
        p.Wait(120000);
        r.code = p.ExitCode();
        r.out = p.TakeOutput();
        r.err = p.TakeErrors();
        return r;
    }

    // Names in the output folder, settings files left out.
    std::set<std::string> OutFolder() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(data_.Path() / "out"))
            if (e.path().extension() != ".pac") names.insert(e.path().filename().string());
        return names;
    }

    TempDir data_;
    mutable int written_ = 0;
};

std::string Made(int kind, int sub, const char* name, int target = 0) {
    return "kind " + std::to_string(kind) + " sub " + std::to_string(sub) + " name " + name +
           " target " + std::to_string(target) + " app 1\n";
}

TEST_F(ConsoleRun, ConvertsEveryInputWithTheSentinelFormatAndExitsZero) {
    const std::string a = Input("a.SAFE", "ok 1"), b = Input("b.SAFE", "ok 3");
    const RunResult r = Run({Settings(2, 2, 2, {a, b}, {Output("a.rdp"), Output("b.rdp")})});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const size_t first = r.out.find("Convert '" + a + "' to '" + Output("a.rdp") + "'\n");
    const size_t second = r.out.find("Convert '" + b + "' to '" + Output("b.rdp") + "'\n");
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, second);
    // A stage per file, its bar written as one whole line to the pipe.
    const std::regex stage("\nWriting b_3\\.rdp - [0-9.e+-]+\n0%-{29}100%\n\\|{35} - [0-9.e+-]+\n");
    EXPECT_TRUE(std::regex_search(r.out, stage)) << r.out;

    EXPECT_EQ(OutFolder(), (std::set<std::string>{"a.rdp", "b.rdp", "b_2.rdp", "b_3.rdp"}));
    EXPECT_EQ(ReadFile(Output("a.rdp")), Made(1, 0, "Sentinel-1"));
    EXPECT_EQ(ReadFile(Output("b_3.rdp")), Made(1, 0, "Sentinel-1"));
}

TEST_F(ConsoleRun, AFailedConversionIsNamedOnStandardErrorLeavesNothingAndTheNextGoesOn) {
    const std::string fail = Input("fail.SAFE", "fail"), thrown = Input("throw.SAFE", "throw"),
                      silent = Input("silent.SAFE", "silent"), good = Input("good.SAFE", "ok 1");
    data_.Write("out/fail.rdp", "older output");
    const RunResult r =
        Run({Settings(5, 5, 2, {fail, thrown, silent, good, good},
                      {Output("fail.rdp"), Output("throw.rdp"), Output("silent.rdp"),
                       Output("good.rdp"), data_.File("no such folder/x.rdp")})});
    EXPECT_EQ(r.code, 0) << r.out << r.err;  // the outcome of a conversion is not in the code
    EXPECT_NE(r.err.find("Conversion failed: '" + fail + "': Broken product: no measurement\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Conversion failed: '" + thrown + "': the format stopped with an error"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Conversion failed: '" + silent + "': the format wrote no output file\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Conversion failed: '" + good + "': cannot write in the output folder"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
    // The plug-in's own message reaches the batch window on standard output.
    EXPECT_NE(r.out.find("--> 'Broken product: no measurement'"), std::string::npos) << r.out;
    // A bar cut short ends its line before the next file starts.
    EXPECT_NE(r.out.find("|||\nConvert '" + thrown + "'"), std::string::npos) << r.out;

    EXPECT_EQ(OutFolder(), (std::set<std::string>{"fail.rdp", "good.rdp"}));
    EXPECT_EQ(ReadFile(Output("fail.rdp")), "older output");
    EXPECT_EQ(ReadFile(Output("good.rdp")), Made(1, 0, "Sentinel-1"));
}

TEST_F(ConsoleRun, TheFirstServingFormatInRegistryOrderReadsAType) {
    const std::string in = Input("scene.001", "ok 1");
    // Type 0: plug-in A's "CEOS Condor[1]" is not offered to conversions; of plug-in B's two
    // Condor formats the one registered first (its highest sub-format) serves.
    RunResult r = Run({Settings(1, 1, 0, {in}, {Output("condor.rdp")}, 3)});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(Output("condor.rdp")), Made(2, 2, "CEOS Condor", 3));
    // Type 1: "Radarsat-2 XML" is registered without the import bit.
    r = Run({Settings(1, 1, 1, {in}, {Output("r2.rdp")})});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "\n Error 4 \n");
    EXPECT_EQ(OutFolder(), (std::set<std::string>{"condor.rdp"}));
}

TEST_F(ConsoleRun, SettingsThatCannotRunEndWithTheirExitCodeBeforeAnythingConverts) {
    const std::string a = Input("a.SAFE", "ok 1"), b = Input("b.SAFE", "ok 1");
    const std::string gone = data_.File("in/gone.SAFE");
    const struct {
        const char* what;
        std::string settings;
        int code;
        std::string out;
    } cases[] = {
        {"a missing second input", Settings(2, 2, 2, {a, gone}, {Output("1"), Output("2")}), 1,
         "Cannot find input file: '" + gone + "'\n"},
        {"an absent input key", Settings(2, 2, 2, {a}, {Output("1"), Output("2")}), 1,
         "Cannot find input file: ''\n"},
        {"counts 2 and 3", Settings(2, 3, 2, {a, b}, {Output("1"), Output("2"), Output("3")}), 2,
         "\n Error 2 \n"},
        {"no input", Settings(0, 0, 2, {}, {}), 3, "\n Error 3 \n"},
        {"no settings file", data_.File("none.pac"), 3, "\n Error 3 \n"},
        {"type 3 served by nobody", Settings(1, 1, 3, {a}, {Output("1")}), 4, "\n Error 4 \n"},
        {"1001 inputs", Settings(1001, 1001, 2, {a}, {Output("1")}), 1,
         "Settings refused: 1001 input files, more than 1000\n"},
        {"an output path of 1024 bytes", Settings(1, 1, 2, {a}, {"/" + std::string(1023, 'o')}), 1,
         "Settings refused: the value of 'OutputPathName \u21160' in [OutputFiles] is 1024 bytes "
         "long, more than 1023\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = Run({c.settings, "ignored"});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(OutFolder().empty());
    }
}

TEST_F(ConsoleRun, RelativePathsAreTakenFromTheStartingFolder) {
    Input("rel.SAFE", "ok 1");
    const RunResult r =
        Run({Settings(1, 1, 2, {"in/rel.SAFE"}, {"out/rel.rdp"})}, data_.Path().string());
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(Output("rel.rdp")), Made(1, 0, "Sentinel-1"));
}

TEST_F(ConsoleRun, WithoutArgumentItPrintsTheTwoTestLinesAndExitsOne) {
    const RunResult r = Run({});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Test 1\nTest 2\n");
}

}  // namespace
