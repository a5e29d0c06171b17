// Whole calculator runs on internal raster files written here, read back and compared pixel
// by pixel with values computed independently (std::complex, <cmath>).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "NullMeter.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "TempDir.h"
#include "calc/Compiler.h"
#include "calc/Converter.h"

namespace {

namespace fs = std::filesystem;
using C = std::complex<double>;

// Records what the worker tells it; cancels from a given position on.
class RecordingMeter : public NullMeter {
public:
    // Creating and closing the output set texts and ranges of their own.
    void SetText(const char* t) override { texts.push_back(t); }
    // Keeps the first range only: range.first is -1 until a range arrives, so the ranges set when
    // the output closes do not replace the one a test compares.
    void SetRange(int lo, int hi) override {
        if (range.first < 0) range = {lo, hi};
    }
    // Stores the position before deciding whether to throw, so the row that triggers a
    // cancellation is the last entry in positions. The thread check also comes first and so covers
    // that row.
    void SetPos(int p) override {
        positions.push_back(p);
        if (std::this_thread::get_id() != owner) other_thread = true;
        // Every position from cancel_at on throws, not just an exact match; the default of -1
        // turns cancellation off. The exception is a pointer, so whoever catches it for good has
        // to call Delete.
        if (cancel_at >= 0 && p >= cancel_at) AfxThrowRDPExcept(kRdpCancel);
    }
    void DeleteOnClose() override { deleted_on_close = true; }
    std::vector<std::string> texts;
    std::pair<int, int> range{-1, -1};
    std::vector<int> positions;
    int cancel_at = -1;
    bool deleted_on_close = false;
    // Taken when the meter is constructed, so the meter has to be made on the thread that calls
    // run_calculation; otherwise every position would count as foreign.
    std::thread::id owner = std::this_thread::get_id();
    bool other_thread = false;  // a position came from another thread than the meter's
};

// Console application type for the test: the error box becomes a recorded line.
class ConsoleBoxes {
public:
    // Fetching the last message here discards one left by an earlier run, so that Last() speaks
    // only of what happened during this object's life. The former application type is put back by
    // the destructor.
    ConsoleBoxes() : previous_(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~ConsoleBoxes() { g_iSetTypeApp(previous_); }
    std::string Last() { return TakeLastConsoleMessage().GetString(); }

private:
    int previous_;
};

// Writes pixels in row order: row r is elements r*width up to (r+1)*width, so with width 3 row 1
// is elements 3 to 5. T must have the memory layout of the pixel type, because the rows go out as
// raw bytes. A failed ASSERT leaves only this helper; the calling test goes on.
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

// Takes the size from the file and returns it through width and height, so a wrong size shows up
// in the length of the vector as well. The checks are EXPECT because ASSERT needs a function that
// returns void.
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

// The outcome of one run. An empty message means that no error box was shown.
struct RunRecord {
    std::string message;
    RecordingMeter meter;
};

class CalcRun : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tmp_.File(name); }

    // Takes the job by value and gives the worker a heap copy, which the worker deletes, so a test
    // can alter its own job and run it again. A cancellation would leave through here before
    // message is set, which is why the cancellation tests call run_calculation themselves.
    void Calculate(CalculationJob job, RunRecord& run) {
        // Has to outlive the run and the call to Last(): the box becomes a recorded line only
        // while the console type is set.
        ConsoleBoxes boxes;
        run_calculation(new CalculationJob(std::move(job)), &run.meter);
        run.message = boxes.Last();
    }

    ::TempDir tmp_;
};

// Without inputs the size comes from the job, and the expressions see only x, y and the constants.
// For x+10*y on 3 by 2 pixels, row 0 gives 0, 1, 2 and row 1 gives 10, 11, 12, which shows that x
// is the column and y the row, both from zero.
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
        // At least two, not exactly two, since closing the output adds positions. The worker
        // evaluates row 0 once more at the start to begin the row sums, but that pass reports
        // nothing, so the list still starts 0, 1.
        ASSERT_GE(run.meter.positions.size(), 2u);
        EXPECT_EQ(run.meter.positions[0], 0);
        EXPECT_EQ(run.meter.positions[1], 1);
        int w = 0, h = 0;
        EXPECT_EQ(ReadRaster<double>(job.output_path, 8, w, h), c.want) << c.expression;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
    }
}

// A tag record: length, copy flag 1, then doubles from seed.
std::vector<unsigned char> GeoRecord(int doubles, double seed) {
    // The length in the head counts the head itself: 8 doubles make a record of 8 + 64 = 72 bytes.
    // This matches the worker's TagRecord, which treats anything shorter than 8 bytes as absent.
    std::vector<unsigned char> r(8 + 8 * static_cast<size_t>(doubles));
    const int32_t head[2] = {static_cast<int32_t>(r.size()), 1};
    std::memcpy(r.data(), head, sizeof head);
    for (int i = 0; i < doubles; ++i) {
        const double v = seed + i * 0.25;
        std::memcpy(r.data() + 8 + 8 * i, &v, sizeof v);
    }
    return r;
}

// Returns an empty vector for an absent tag, so a test can compare it directly with an empty
// expectation. A negative size is raised to 0 before it becomes a size_t, where it would turn into
// a huge length.
std::vector<unsigned char> ReadTagRecord(const std::string& path, int id) {
    const int size = GetSizeTag(path.c_str(), 0, id);
    std::vector<unsigned char> r(static_cast<size_t>(std::max(size, 0)));
    if (size > 0) {
        EXPECT_TRUE(GetTag(path.c_str(), 0, id, size, r.data())) << id;
    }
    return r;
}

// The result stands where its inputs stand: the georeference tags they all share (corners,
// projection, datum, transform) are written into it byte for byte; inputs that disagree on any
// of them, or of which only some carry one, give a result without a place.
TEST_F(CalcRun, TheResultCarriesTheGeoreferenceItsInputsShare) {
    const auto corners = GeoRecord(8, 55.5), projection = GeoRecord(30, 1.0),
               datum = GeoRecord(10, 6378137.0), transform = GeoRecord(6, 500000.0);
    using Tags = std::vector<std::pair<int, std::vector<unsigned char>>>;
    const Tags all = {{302, corners}, {1000, projection}, {1001, datum}, {308, transform}};
    // Same tags and same lengths as all, with only the corner values changed, so the worker can
    // tell the two apart only by comparing bytes. One such difference must drop the other three
    // tags too.
    Tags shifted = all;
    shifted[0].second = GeoRecord(8, 55.6);
    const Tags fewer = {{302, corners}, {1001, datum}, {308, transform}};
    const struct {
        const char* name;
        std::vector<Tags> inputs;
        Tags want;
    } cases[] = {
        {"two alike", {all, all}, all},
        {"one input", {all}, all},
        {"three alike", {all, all, all}, all},
        {"corners differ", {all, shifted}, {}},
        {"projection only on one", {all, fewer}, {}},
        {"none", {{}, {}}, {}},
    };
    const std::vector<float> pixels = {1, 2, 3, 4, 5, 6};
    for (const auto& c : cases) {
        CalculationJob job;
        for (size_t k = 0; k < c.inputs.size(); ++k) {
            const std::string in = Path("in" + std::to_string(k) + ".rdp");
            WriteRaster(in, 7, 3, 2, pixels);
            // The tags go in after WriteRaster has closed the file, through the path and not
            // through an open layer.
            for (const auto& [id, record] : c.inputs[k])
                ASSERT_EQ(SetTag(in.c_str(), 0, id, static_cast<int>(record.size()), record.data()), 1);
            job.input_paths.push_back(in);
        }
        job.output_path = Path("out.rdp");
        // Uses input 1 alone, even with two or three inputs; the others still count, because size
        // and georeference are compared over all input paths.
        job.expression = "#1*2";
        job.output_type = 7;
        job.complex_component = 2;
        RunRecord run;
        Calculate(job, run);
        ASSERT_EQ(run.message, "") << c.name;
        // Repeats the worker's kGeoreferenceTags and has to follow it when that list changes. Tags
        // that no input carries are asked for too, so want stays empty and the output must not
        // have gained them.
        for (const int id : {301, 302, 303, 304, 305, 306, 308, 309, 310, 321, 336, 1000, 1001, 1002}) {
            std::vector<unsigned char> want;
            for (const auto& [wid, record] : c.want) {
                if (wid == id) want = record;
            }
            EXPECT_EQ(ReadTagRecord(job.output_path, id), want) << c.name << ": tag " << id;
        }
        int w = 0, h = 0;
        EXPECT_EQ(ReadRaster<float>(job.output_path, 7, w, h), (std::vector<float>{2, 4, 6, 8, 10, 12}))
            << c.name;
    }
}

// Pixels 1 and 4 divide by zero. The complex output shows the raw quotients, and the 16-bit output
// shows what the conversion makes of them.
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
        // The division is complex, so a zero divisor gives NaN in both parts and not the infinity
        // of a real division.
        if (b[k] == 0) {
            EXPECT_TRUE(std::isnan(q[k].re) && std::isnan(q[k].im)) << k;
        } else {
            // Exact equality holds because float inputs widen to double without rounding, leaving
            // one division on either side: 3/4 is 0.75 in both.
            EXPECT_EQ(q[k].re, double(a[k]) / double(b[k])) << k;
            EXPECT_EQ(q[k].im, 0.0) << k;
        }
    }
    // In a 16-bit output the NaN of a division by zero becomes 0; the rest truncates.
    job.output_path = Path("q16.rdp");
    // The factor 10 makes truncation visible: 3/4*10 is 7.5 and is stored as 7, while -4/8*10 is
    // exactly -5.
    job.expression = "#1/#2*10";
    job.output_type = 4;
    // The real part keeps the sign; the default component, amplitude, would store 5 and 20 where
    // -5 and -20 are wanted.
    job.complex_component = 2;
    RunRecord run16;
    Calculate(job, run16);
    ASSERT_EQ(run16.message, "");
    const auto q16 = ReadRaster<int16_t>(job.output_path, 4, w, h);
    const std::vector<int16_t> want = {5, 0, 7, -5, 0, -20};
    EXPECT_EQ(q16, want);
}

// Builds complex pixels from two real inputs: 3+4i, -1, -i and 1. Their amplitudes are 5, 1, 1, 1,
// and the last three lie on the axes, where the choice of phase range shows.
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
            // The worker's phase runs from 0 up to 2 pi, whereas std::arg gives -pi to pi. For -i,
            // std::arg returns -pi/2, which becomes 3 pi/2, about 4.712.
            if (component == 1 && want < 0) want += 2 * M_PI;
            EXPECT_NEAR(out[k], want, 1e-15) << component << " " << k;
        }
    }
}

// The trailing blank in "x " is what fails to compile. The worker creates the output before it
// compiles, so the file exists at that moment and the failure path has to remove it; no row has
// been reported by then.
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

// The number, type and size of the inputs are checked before the output is created, so a refusal
// must not touch a file already standing at the output path. The last case lists one small file
// eleven times, one more than the limit.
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
        // The expression "#1" is valid, so the box has to name the input as the cause and not the
        // expression.
        EXPECT_EQ(run.message.find("Error in expression"), std::string::npos) << run.message;
        EXPECT_TRUE(run.meter.deleted_on_close);
        std::ifstream in(out, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "previous contents") << c.cause;
    }
}

// Types 0 and 17 lie just outside 1 to 16. Components 4 and -1 lie just outside 0 to 3 and are
// refused because types 8 and 3 are real; for types from 9 on the component is not checked.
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

// A cancellation passes through run_calculation to the caller without an error box, so no
// ConsoleBoxes is needed, and the caller has to delete the exception. The output already exists
// when row 3 is reported and must be gone afterwards.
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

// Pixels of an input of the given type as bytes: ordinary values with the type's extremes
// and, for float types, NaN, infinities and signed zeros.
template <class E>
std::vector<unsigned char> TypePixels(size_t values, std::mt19937& rng) {
    // Here values counts elements, not pixels, so complex types ask for two per pixel. The special
    // values recur with period 13 for floats and 11 for integers; neither divides the row width of
    // 700, so they move to other columns from row to row and meet varied partners in the other
    // inputs.
    std::vector<E> v(values);
    std::uniform_real_distribution<double> u(-300, 300);
    for (size_t k = 0; k < values; ++k) {
        if constexpr (std::is_floating_point_v<E>) {
            const E special[] = {std::numeric_limits<E>::quiet_NaN(), std::numeric_limits<E>::infinity(),
                                 -std::numeric_limits<E>::infinity(), E(0), -E(0),
                                 std::numeric_limits<E>::max(), std::numeric_limits<E>::denorm_min()};
            v[k] = k % 13 < 7 ? special[k % 13] : static_cast<E>(u(rng));
        } else {
            const E special[] = {std::numeric_limits<E>::min(), std::numeric_limits<E>::max(), E(0), E(1)};
            // Goes through long long because converting a negative double straight to an unsigned
            // type is undefined. The second cast wraps instead: for uint8_t, -5 becomes 251 and
            // 300 becomes 44.
            v[k] = k % 11 < 4 ? special[k % 11] : static_cast<E>(static_cast<long long>(u(rng)));
        }
    }
    std::vector<unsigned char> bytes(values * sizeof(E));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
}

// Compares bits, so 0 and -0 count as different. Where b, the wanted value, is NaN, any NaN will
// do, whatever its sign or payload.
bool SameOrNan(double a, double b) {
    return std::isnan(b) ? std::isnan(a) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

TEST_F(CalcRun, RowsOfEveryInputTypeGiveThePerPixelResult) {
    // Wide enough for several passes of the steps and a short last one, tall enough for
    // several bands of rows and a short last one.
    const int width = 700, height = 900;
    const size_t count = size_t(width) * height;
    // The fixed seed makes the pixels repeatable. The braced list below is evaluated left to
    // right, so each input draws the same numbers in every run.
    std::mt19937 rng(5);
    const struct {
        int type;
        std::vector<unsigned char> bytes;
    } inputs[] = {
        {1, TypePixels<uint8_t>(count, rng)},      {4, TypePixels<int16_t>(count, rng)},
        {5, TypePixels<uint32_t>(count, rng)},     {7, TypePixels<float>(count, rng)},
        {9, TypePixels<float>(2 * count, rng)},    {14, TypePixels<int16_t>(2 * count, rng)},
    };
    std::vector<std::string> paths;
    for (const auto& in : inputs) {
        paths.push_back(Path("in" + std::to_string(in.type) + ".rdp"));
        // Bytes of one row, from the total: type 9 has 2 * 630000 floats, 5040000 bytes, and over
        // 900 rows that is 5600, or 8 per pixel.
        const size_t bytes = in.bytes.size() / height;
        CFileLayer layer;
        ASSERT_EQ(layer.Create(paths.back().c_str(), width, height, in.type, 273, 0), 1);
        for (int r = 0; r < height; ++r)
            ASSERT_GT(layer.WriteRow(const_cast<BYTE*>(in.bytes.data() + bytes * r), 0, r, width, 0), 0);
        layer.Close();
    }
    // Uses all six inputs, both coordinates and i, so a mistake in any conversion or row binding
    // can reach the result. #3/#4 meets zero divisors, while #2-i cannot be zero because #2 is
    // real.
    const std::string expression = "#1*#2-#3/#4+ln(#5)*#6-abs(#4)+exp(#1/100)*x-y/(#2-i)";

    // The per-pixel interpreter over the same converted values.
    calc::Symbol_tables tables;
    calc::add_operators(tables);
    calc::add_standard_functions(tables);
    calc::add_value_functions(tables);
    for (int k = 1; k <= 6; ++k) tables.add_variable("#" + std::to_string(k));
    for (const char* name : {"x", "y", "i", "width", "height", "pi"}) tables.add_variable(name);
    calc::Program program = calc::compile_expression(tables, expression);
    // Variables are numbered in the order they were added: the six inputs are 0 to 5, then x is 6,
    // y 7, i 8, width 9, height 10 and pi 11. Changing that order means changing these numbers.
    program.set_variable(8, {0, 1});
    program.set_variable(9, {double(width), 0});
    program.set_variable(10, {double(height), 0});
    program.set_variable(11, {3.141592653589793, 0});
    std::vector<std::vector<C>> values;
    for (const auto& in : inputs) {
        values.emplace_back(count);
        templates::create_converter(in.type, 10)->convert(in.bytes.data(), values.back().data(), count);
    }
    std::vector<C> want(count);
    for (size_t p = 0; p < count; ++p) {
        for (int k = 0; k < 6; ++k) program.set_variable(k, values[k][p]);
        // Pixel p lies in column p % width of row p / width: p = 1405 gives x = 5 and y = 2.
        program.set_variable(6, {double(p % width), 0});
        program.set_variable(7, {double(p / width), 0});
        want[p] = program.run();
    }

    CalculationJob job;
    job.input_paths = paths;
    job.expression = expression;
    job.output_path = Path("out.rdp");
    job.output_type = 10;
    RunRecord run;
    Calculate(job, run);
    ASSERT_EQ(run.message, "");
    // Every row reported once, in order (closing the output reports positions of its own).
    std::vector<int> rows(height);
    for (int r = 0; r < height; ++r) rows[r] = r;
    // Has to stop the test when too few positions came, because std::equal below reads as many
    // positions as there are rows.
    ASSERT_GE(run.meter.positions.size(), rows.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), run.meter.positions.begin()));
    EXPECT_FALSE(run.meter.other_thread);
    int w = 0, h = 0;
    const auto got = ReadRaster<C>(job.output_path, 10, w, h);
    ASSERT_EQ(got.size(), count);
    // Stops after five differing pixels; a systematic error would otherwise print up to 630000
    // failures.
    int shown = 0;
    for (size_t p = 0; p < count && shown < 5; ++p) {
        if (SameOrNan(got[p].real(), want[p].real()) && SameOrNan(got[p].imag(), want[p].imag())) continue;
        ++shown;
        ADD_FAILURE() << "pixel " << p % width << "," << p / width << ": " << got[p] << " want " << want[p];
    }

}

// The worker adds up its statistics from the bands in memory. The copy made here never starts row
// sums, so its statistics are made from the file at close, and the two must agree.
TEST_F(CalcRun, StatisticsFromTheRowsAreThoseOfAPassOverTheFile) {
    // Several bands; real and complex outputs. The same pixels written by a plain writer get
    // their statistics from the file when it closes.
    const int width = 1000, height = 3000;
    std::vector<int16_t> a(size_t(width) * height);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> u(-3000, 3000);
    for (auto& v : a) v = static_cast<int16_t>(u(rng));
    WriteRaster(Path("a.rdp"), 4, width, height, a);
    for (int type : {7, 9}) {
        CalculationJob job;
        job.input_paths = {Path("a.rdp")};
        // With a pixel of 200 at x = 50, y = 7 this gives 100+7i. Type 7 keeps only the real part,
        // 100; type 9 keeps both, so its phase varies as well.
        job.expression = "#1*x/100+y*i";
        job.output_path = Path("out.rdp");
        job.output_type = type;
        job.complex_component = 2;
        RunRecord run;
        Calculate(job, run);
        ASSERT_EQ(run.message, "");
        const std::string plain = Path("plain.rdp");
        {
            CFileLayer in, out;
            ASSERT_EQ(in.Open(job.output_path.c_str(), 272, 0, 0x80000000), 1);
            ASSERT_EQ(out.Create(plain.c_str(), width, height, type, 273, 7), 1);
            std::vector<BYTE> line(static_cast<size_t>(in.LineSize()));
            for (int r = 0; r < height; ++r) {
                in.ReadRow(line.data(), 0, r, width);
                ASSERT_GT(out.WriteRow(line.data(), 0, r, width, 0), 0);
            }
            in.Close();
            // Both layers are closed before the files are opened again below, since the statistics
            // compared there are made at close.
            out.Close();
        }
        CFileLayer ours, theirs;
        ASSERT_EQ(ours.Open(job.output_path.c_str(), 272, 0, 0x80000000), 1);
        ASSERT_EQ(theirs.Open(plain.c_str(), 272, 0, 0x80000000), 1);
        for (auto tag : {&CFileLayer::rGetStatsTag, &CFileLayer::rGetPhaseStats}) {
            const StatsTag& s1 = (ours.*tag)();
            const StatsTag& s2 = (theirs.*tag)();
            EXPECT_EQ(s1.stats_ready, s2.stats_ready) << type;
            EXPECT_EQ(s1.min, s2.min) << type;
            EXPECT_EQ(s1.max, s2.max) << type;
            // Mean and deviation are compared exactly. Floating-point sums depend on the order of
            // addition, so this holds only if the bands are summed in the same groups of rows as
            // the pass over the file; bands that split a group could change the last bits.
            EXPECT_EQ(s1.mean, s2.mean) << type;
            EXPECT_EQ(s1.dev, s2.dev) << type;
            EXPECT_TRUE(std::equal(std::begin(s1.histogram), std::end(s1.histogram),
                                   std::begin(s2.histogram)))
                << type;
        }
        // Guards against a hollow match: two statistics records left at their initial values would
        // also be equal.
        EXPECT_LT(ours.rGetStatsTag().min, ours.rGetStatsTag().max) << type;
        ours.Close();
        theirs.Close();
    }
}

TEST_F(CalcRun, CancellationStopsAtTheRowItTookEffect) {
    // Two bands of rows: the cancellation comes while the first one is evaluated and the
    // second one read.
    const int width = 2048, height = 2000;
    WriteRaster(Path("a.rdp"), 7, width, height, std::vector<float>(size_t(width) * height, 1.5f));
    // A row takes 8192 bytes in and 8192 out, so 16 MiB hold 1024 rows. Row 3 cancels while the
    // first band is read, before any thread team runs; row 1500 lies in a later band, so the
    // exception has to be carried out of the parallel region.
    for (int cancel_at : {3, 1500}) {
        CalculationJob job;
        job.input_paths = {Path("a.rdp")};
        job.output_path = Path("c.rdp");
        job.expression = "ln(#1)*x";
        job.output_type = 7;
        job.complex_component = 2;
        RecordingMeter meter;
        meter.cancel_at = cancel_at;
        bool cancelled = false;
        try {
            run_calculation(new CalculationJob(job), &meter);
        } catch (CRDPExcept* e) {
            cancelled = e->IsCancel();
            e->Delete();
        }
        EXPECT_TRUE(cancelled) << cancel_at;
        // One more than cancel_at, because the cancelling row is recorded too: for 3 the list is
        // 0, 1, 2, 3. Comparing the whole list also shows that no position follows the
        // cancellation, not even while the output is removed.
        std::vector<int> rows(cancel_at + 1);
        for (int r = 0; r <= cancel_at; ++r) rows[r] = r;
        EXPECT_EQ(meter.positions, rows) << cancel_at;
        EXPECT_FALSE(meter.other_thread) << cancel_at;
        EXPECT_FALSE(fs::exists(job.output_path)) << cancel_at;
    }
}

}  // namespace
