// Whole calculator runs on internal raster files written here, read back and compared pixel
// by pixel with values computed independently (std::complex, <cmath>).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "NullMeter.h"
#include "ResourceStrings.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using C = std::complex<double>;

// Records what the worker tells it; cancels from a given position on.
class RecordingMeter : public NullMeter {
public:
    // Creating and closing the output set texts and ranges of their own.
    void SetText(const char* t) override { texts.push_back(t); }
    void SetRange(int lo, int hi) override {
        if (range.first < 0) range = {lo, hi};
    }
    void SetPos(int p) override {
        positions.push_back(p);
        if (cancel_at >= 0 && p >= cancel_at) AfxThrowRDPExcept(kRdpCancel);
    }
    void DeleteOnClose() override { deleted_on_close = true; }
    std::vector<std::string> texts;
    std::pair<int, int> range{-1, -1};
    std::vector<int> positions;
    int cancel_at = -1;
    bool deleted_on_close = false;
};

// Console application type for the test: the error box becomes a recorded line.
class ConsoleBoxes {
public:
    ConsoleBoxes() : previous_(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~ConsoleBoxes() { g_iSetTypeApp(previous_); }
    std::string Last() { return TakeLastConsoleMessage().GetString(); }

private:
    int previous_;
};

template <class T>
void WriteRaster(const std::string& path, int type, int width, int height,
                 const std::vector<T>& pixels) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), width, height, type, 273, 0), 1) << path;
    for (int r = 0; r < height; ++r) {
        std::vector<T> row(pixels.begin() + r * width, pixels.begin() + (r + 1) * width);
        ASSERT_GT(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, r, width, 0), 0);
    }
    layer.Close();
}

template <class T>
std::vector<T> ReadRaster(const std::string& path, int expect_type, int& width, int& height) {
    CFileLayer layer;
    EXPECT_EQ(layer.Open(path.c_str(), 272, 0, 0x80000000), 1) << path;
    EXPECT_EQ(layer.Type(), expect_type);
    width = layer.Width();
    height = layer.Height();
    std::vector<T> all(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r) layer.ReadRow(all.data() + r * width, 0, r, width);
    layer.Close();
    return all;
}

struct RunRecord {
    std::string message;
    RecordingMeter meter;
};

class CalcRun : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tmp_.File(name); }

    void Calculate(CalculationJob job, RunRecord& run) {
        ConsoleBoxes boxes;
        run_calculation(new CalculationJob(std::move(job)), &run.meter);
        run.message = boxes.Last();
    }

    ::TempDir tmp_;
};

TEST_F(CalcRun, NoInputGivesColumnsAndRows) {
    const struct {
        const char* expression;
        std::vector<double> want;
    } cases[] = {
        {"x+10*y", {0, 1, 2, 10, 11, 12}},
        {"width-x-1", {2, 1, 0, 2, 1, 0}},
        {"height*pi", std::vector<double>(6, 2 * 3.141592653589793)},
    };
    for (const auto& c : cases) {
        CalculationJob job;
        job.output_path = Path("out.rdp");
        job.expression = c.expression;
        job.width = 3;
        job.height = 2;
        job.output_type = 8;
        job.complex_component = 2;
        RunRecord run;
        Calculate(job, run);
        EXPECT_EQ(run.message, "") << c.expression;
        EXPECT_NE(std::find(run.meter.texts.begin(), run.meter.texts.end(), "Calculation in progress..."),
                  run.meter.texts.end());
        EXPECT_EQ(run.meter.range, (std::pair<int, int>{0, 2}));
        ASSERT_GE(run.meter.positions.size(), 2u);
        EXPECT_EQ(run.meter.positions[0], 0);
        EXPECT_EQ(run.meter.positions[1], 1);
        int w = 0, h = 0;
        EXPECT_EQ(ReadRaster<double>(job.output_path, 8, w, h), c.want) << c.expression;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
    }
}

TEST_F(CalcRun, QuotientOfTwoInputsWithZeros) {
    const std::vector<float> a = {1, 2, 3, -4, 5, 6};
    const std::vector<float> b = {2, 0, 4, 8, 0, -3};
    WriteRaster(Path("a.rdp"), 7, 3, 2, a);
    WriteRaster(Path("b.rdp"), 7, 3, 2, b);
    CalculationJob job;
    job.input_paths = {Path("a.rdp"), Path("b.rdp")};
    job.expression = "#1/#2";
    job.output_path = Path("q.rdp");
    job.output_type = 10;
    RunRecord run;
    Calculate(job, run);
    ASSERT_EQ(run.message, "");
    int w = 0, h = 0;
    struct Cx {
        double re, im;
    };
    const auto q = ReadRaster<Cx>(job.output_path, 10, w, h);
    for (size_t k = 0; k < q.size(); ++k) {
        if (b[k] == 0) {
            EXPECT_TRUE(std::isnan(q[k].re) && std::isnan(q[k].im)) << k;
        } else {
            EXPECT_EQ(q[k].re, double(a[k]) / double(b[k])) << k;
            EXPECT_EQ(q[k].im, 0.0) << k;
        }
    }
    // In a 16-bit output the NaN of a division by zero becomes 0; the rest truncates.
    job.output_path = Path("q16.rdp");
    job.expression = "#1/#2*10";
    job.output_type = 4;
    job.complex_component = 2;
    RunRecord run16;
    Calculate(job, run16);
    ASSERT_EQ(run16.message, "");
    const auto q16 = ReadRaster<int16_t>(job.output_path, 4, w, h);
    const std::vector<int16_t> want = {5, 0, 7, -5, 0, -20};
    EXPECT_EQ(q16, want);
}

TEST_F(CalcRun, MagnitudeAndPhaseOfComplexResults) {
    const std::vector<float> re = {3, -1, 0, 1};
    const std::vector<float> im = {4, 0, -1, 0};
    WriteRaster(Path("re.rdp"), 7, 2, 2, re);
    WriteRaster(Path("im.rdp"), 7, 2, 2, im);
    for (int component : {0, 1}) {
        CalculationJob job;
        job.input_paths = {Path("re.rdp"), Path("im.rdp")};
        job.expression = "#1+#2*i";
        job.output_path = Path("m.rdp");
        job.output_type = 8;
        job.complex_component = component;
        RunRecord run;
        Calculate(job, run);
        ASSERT_EQ(run.message, "");
        int w = 0, h = 0;
        const auto out = ReadRaster<double>(job.output_path, 8, w, h);
        for (size_t k = 0; k < out.size(); ++k) {
            const C z(re[k], im[k]);
            double want = component == 0 ? std::abs(z) : std::arg(z);
            if (component == 1 && want < 0) want += 2 * M_PI;
            EXPECT_NEAR(out[k], want, 1e-15) << component << " " << k;
        }
    }
}

TEST_F(CalcRun, ExpressionErrorRemovesTheOutput) {
    CalculationJob job;
    job.output_path = Path("bad.rdp");
    job.expression = "x ";
    job.width = 4;
    job.height = 3;
    job.output_type = 1;
    RunRecord run;
    Calculate(job, run);
    EXPECT_NE(run.message.find("Error in expression "), std::string::npos) << run.message;
    EXPECT_TRUE(run.meter.deleted_on_close);
    EXPECT_TRUE(run.meter.positions.empty());
    EXPECT_FALSE(fs::exists(job.output_path));
}

TEST_F(CalcRun, RefusedInputsLeaveAnExistingOutputAlone) {
    WriteRaster(Path("small.rdp"), 1, 2, 2, std::vector<uint8_t>{1, 2, 3, 4});
    WriteRaster(Path("wide.rdp"), 1, 3, 2, std::vector<uint8_t>(6, 9));
    const struct {
        std::vector<std::string> inputs;
        const char* cause;
    } cases[] = {
        {{Path("missing.rdp")}, "Unable to open input file "},
        {{Path("small.rdp"), Path("wide.rdp")}, "differs in size"},
        {{Path("small.rdp"), Path("small.rdp"), Path("small.rdp"), Path("small.rdp"),
          Path("small.rdp"), Path("small.rdp"), Path("small.rdp"), Path("small.rdp"),
          Path("small.rdp"), Path("small.rdp"), Path("small.rdp")},
         "at most 10"},
    };
    const std::string out = Path("keep.rdp");
    for (const auto& c : cases) {
        { std::ofstream(out, std::ios::binary) << "previous contents"; }
        CalculationJob job;
        job.input_paths = c.inputs;
        job.expression = "#1";
        job.output_path = out;
        job.output_type = 1;
        RunRecord run;
        Calculate(job, run);
        EXPECT_NE(run.message.find(c.cause), std::string::npos) << run.message;
        EXPECT_EQ(run.message.find("Error in expression"), std::string::npos) << run.message;
        EXPECT_TRUE(run.meter.deleted_on_close);
        std::ifstream in(out, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "previous contents") << c.cause;
    }
}

TEST_F(CalcRun, InvalidOutputChoicesAreRefused) {
    for (auto [type, component] : {std::pair{0, 0}, {17, 0}, {8, 4}, {3, -1}}) {
        CalculationJob job;
        job.output_path = Path("o.rdp");
        job.expression = "1";
        job.width = job.height = 2;
        job.output_type = type;
        job.complex_component = component;
        RunRecord run;
        Calculate(job, run);
        EXPECT_NE(run.message.find("Invalid output"), std::string::npos) << type << "," << component;
        EXPECT_FALSE(fs::exists(job.output_path));
    }
}

TEST_F(CalcRun, CancellationLeavesNoOutput) {
    CalculationJob job;
    job.output_path = Path("c.rdp");
    job.expression = "x*y";
    job.width = 5;
    job.height = 6;
    job.output_type = 7;
    RecordingMeter meter;
    meter.cancel_at = 3;
    bool cancelled = false;
    try {
        run_calculation(new CalculationJob(job), &meter);
    } catch (CRDPExcept* e) {
        cancelled = e->IsCancel();
        e->Delete();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(fs::exists(job.output_path));
}

}  // namespace
