// The calculation worker: bands of rows read on the calling thread, shared among the
// processors for conversion to complex rows, evaluation a row at a time and conversion to the
// output type, and written back in order on the calling thread, which alone reports progress.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "InstructionSets.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "calc/Compiler.h"
#include "calc/Converter.h"
#include "calc/RowProgram.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

enum : int {
    IDS_ERROR = 278,
    IDS_EXPRESSION = 3518,
    IDS_PROGRESS = 3520,
    IDS_OPEN_INPUT = 3530,
    IDS_CREATE_OUTPUT = 3531,
    IDS_INPUT_TYPE = 3532,
    IDS_INPUT_SIZE = 3533,
    IDS_READ_WRITE = 3534,
    IDS_CALCULATION = 3535,
    IDS_OUTPUT_TYPE = 3536,
    IDS_TOO_MANY = 3537,
};
constexpr UINT kIconError = 0x10;
constexpr DWORD kGenericRead = 0x80000000;
constexpr int kComplexCode = 10;
constexpr std::size_t kMaxInputs = 10;

const plat::StringEntry kEnglish[] = {
    {IDS_EXPRESSION, "Error in expression "},
    {IDS_PROGRESS, "Calculation in progress..."},
    {IDS_OPEN_INPUT, "Unable to open input file "},
    {IDS_CREATE_OUTPUT, "Unable to create output file "},
    {IDS_INPUT_TYPE, "The calculator cannot read the pixel type of the input file "},
    {IDS_INPUT_SIZE, "The input file differs in size from input 1: "},
    {IDS_READ_WRITE, "Error while reading or writing the rasters"},
    {IDS_CALCULATION, "Error in calculation: "},
    {IDS_OUTPUT_TYPE, "Invalid output pixel type, size or complex component"},
    {IDS_TOO_MANY, "The calculator takes at most 10 input files"},
};
const plat::StringEntry kRussian[] = {
    {IDS_EXPRESSION, "Ошибка в выражении "},
    {IDS_PROGRESS, "Идёт вычисление..."},
    {IDS_OPEN_INPUT, "Не удалось открыть входной файл "},
    {IDS_CREATE_OUTPUT, "Не удалось создать выходной файл "},
    {IDS_INPUT_TYPE, "Калькулятор не может прочитать тип пикселей входного файла "},
    {IDS_INPUT_SIZE, "Размер входного файла отличается от размера входа 1: "},
    {IDS_READ_WRITE, "Ошибка при чтении или записи растров"},
    {IDS_CALCULATION, "Ошибка вычисления: "},
    {IDS_OUTPUT_TYPE, "Неверный тип пикселей, размер или компонента результата"},
    {IDS_TOO_MANY, "Калькулятор принимает не более 10 входных файлов"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                               {plat::kLangRussian, kRussian}});

// A failure with the text shown to the user.
struct Failure {
    std::string text;
};

[[noreturn]] void fail(int id, const std::string& detail = {}) {
    throw Failure{std::string(GetResourceString(id).GetString()) + detail};
}

struct Input {
    std::unique_ptr<CFileLayer> layer;
    std::vector<unsigned char> lines[2];  // the rows of two bands, LineSize() bytes apart
    std::size_t line_size = 0;
    std::unique_ptr<templates::Converter> converter;
};

// The tags that place a raster on the ground: window and frame corners, logical window,
// slant-range polynomials, sensor and orbit records, transform, geocoding, RFM, row
// coordinates, tie points, projection, datum and rectification.
constexpr int32_t kGeoreferenceTags[] = {301, 302, 303, 304, 305, 306, 308, 309,
                                         310, 321, 336, 1000, 1001, 1002};
// Largest georeference record carried over (tie points and row coordinates of big scenes).
constexpr int kMaxGeoTagBytes = 64 << 20;

// The whole record of a tag from its length field on; empty when absent or unreadable.
std::vector<unsigned char> TagRecord(const std::string& path, int32_t id) {
    const int size = GetSizeTag(path.c_str(), 0, id);
    if (size < 8 || size > kMaxGeoTagBytes) return {};
    std::vector<unsigned char> record(static_cast<size_t>(size));
    if (!GetTag(path.c_str(), 0, id, size, record.data())) return {};
    return record;
}

// The georeference every input shares: each tag present in all inputs with the same bytes, or
// absent from all of them. Inputs that differ in any of them share none: the output then
// carries no place rather than a wrong one.
std::vector<std::vector<unsigned char>> SharedGeoreference(const std::vector<std::string>& paths,
                                                           std::vector<int32_t>& ids) {
    std::vector<std::vector<unsigned char>> shared;
    ids.clear();
    if (paths.empty()) return shared;
    for (const int32_t id : kGeoreferenceTags) {
        std::vector<unsigned char> first = TagRecord(paths[0], id);
        for (std::size_t k = 1; k < paths.size(); ++k)
            if (TagRecord(paths[k], id) != first) {
                ids.clear();
                return {};
            }
        if (first.empty()) continue;
        ids.push_back(id);
        shared.push_back(std::move(first));
    }
    return shared;
}

// What one thread of the band loop works with.
struct Lane {
    explicit Lane(const calc::Row_program& p) : program(p) {}
    calc::Row_program program;
    std::vector<std::vector<calc::Complex>> rows;  // per input
    std::vector<calc::Complex> out_row;
};

// Rows of a band: about 16 MiB of input and output lines in whole groups of the output's row
// sums, never fewer than one group.
int BandRows(std::size_t row_bytes, int group, int height) {
    constexpr std::size_t kBandBytes = std::size_t{16} << 20;
    const auto rows = static_cast<int>(std::clamp<std::size_t>(
        kBandBytes / std::max<std::size_t>(row_bytes, 1), 1, static_cast<std::size_t>(height)));
    return std::max(group, rows / group * group);
}

void calculate(const CalculationJob& job, CMeterInfoBase* progress, CFileLayer& output) {
    if (job.input_paths.size() > kMaxInputs) fail(IDS_TOO_MANY);
    if (job.output_type < 1 || job.output_type > 16 ||
        (job.output_type < 9 && (job.complex_component < 0 || job.complex_component > 3)))
        fail(IDS_OUTPUT_TYPE);
    auto out_converter = templates::create_converter(kComplexCode, job.output_type);
    if (job.output_type < 9) out_converter->set_component(job.complex_component);

    std::vector<Input> inputs(job.input_paths.size());
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const std::string& path = job.input_paths[k];
        Input& in = inputs[k];
        in.layer = std::make_unique<CFileLayer>();
        if (in.layer->Open(path.c_str(), 272, 0, kGenericRead) != 1) fail(IDS_OPEN_INPUT, path);
        in.converter = templates::create_converter(in.layer->Type(), kComplexCode);
        if (!in.converter) fail(IDS_INPUT_TYPE, path);
        if (k > 0 && (in.layer->Width() != inputs[0].layer->Width() ||
                      in.layer->Height() != inputs[0].layer->Height()))
            fail(IDS_INPUT_SIZE, path);
        in.line_size = static_cast<std::size_t>(in.layer->LineSize());
    }
    const int width = inputs.empty() ? job.width : inputs[0].layer->Width();
    const int height = inputs.empty() ? job.height : inputs[0].layer->Height();
    if (width <= 0 || height <= 0) fail(IDS_OUTPUT_TYPE);

    // The place the inputs share goes with the output, written with it.
    std::vector<int32_t> geo_ids;
    std::vector<std::vector<unsigned char>> geo_records =
        SharedGeoreference(job.input_paths, geo_ids);
    std::vector<CFileLayer::ExtraTag> geo_tags;
    for (std::size_t t = 0; t < geo_ids.size(); ++t)
        geo_tags.push_back({geo_ids[t], static_cast<int32_t>(geo_records[t].size()),
                            geo_records[t].data()});
    if (output.Create(job.output_path.c_str(), width, height, job.output_type, 273, 7,
                      geo_tags.empty() ? nullptr : geo_tags.data(),
                      static_cast<int>(geo_tags.size())) != 1)
        fail(IDS_CREATE_OUTPUT, job.output_path);
    const auto out_line_size = static_cast<std::size_t>(output.LineSize());

    calc::Symbol_tables tables;
    calc::add_operators(tables);
    calc::add_standard_functions(tables);
    calc::add_value_functions(tables);
    const auto n = static_cast<uint32_t>(inputs.size());
    for (uint32_t k = 1; k <= n; ++k) tables.add_variable("#" + std::to_string(k));
    for (const char* name : {"x", "y", "i", "width", "height", "pi"}) tables.add_variable(name);
    calc::Program program;
    try {
        program = calc::compile_expression(tables, job.expression);
    } catch (const std::runtime_error&) {
        fail(IDS_EXPRESSION);
    }
    const auto& vars = program.tables.variables;
    program.set_variable(vars.at("i"), {0, 1});
    program.set_variable(vars.at("width"), {static_cast<double>(width), 0});
    program.set_variable(vars.at("height"), {static_cast<double>(height), 0});
    program.set_variable(vars.at("pi"), {3.141592653589793, 0});
    const uint32_t var_x = n, var_y = n + 1;

    // Column numbers, the values of x in every row.
    std::vector<calc::Complex> columns(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) columns[static_cast<std::size_t>(c)] = {static_cast<double>(c), 0};
    const calc::Row_program rows_program(
        program, bUseInstructionSets(kISetAVX2) ? calc::Row_isa::avx2 : calc::Row_isa::base);
    const int threads = std::min(iGetMaxThreads(), height);
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int t = 0; t < threads; ++t) {
        auto lane = std::make_unique<Lane>(rows_program);
        lane->rows.assign(n, std::vector<calc::Complex>(static_cast<std::size_t>(width)));
        lane->out_row.resize(static_cast<std::size_t>(width));
        lane->program.set_row(var_x, columns.data());
        for (uint32_t k = 0; k < n; ++k) lane->program.set_row(k, lane->rows[k].data());
        lanes.push_back(std::move(lane));
    }

    std::size_t row_bytes = out_line_size;
    for (const Input& in : inputs) row_bytes += in.line_size;
    // Two bands in turn: one is read (and the one before written) while the other is
    // evaluated.
    std::vector<unsigned char> out_lines[2];
    const auto size_bands = [&](int band_rows) {
        for (Input& in : inputs)
            for (auto& lines : in.lines) lines.resize(in.line_size * static_cast<std::size_t>(band_rows));
        for (auto& lines : out_lines) lines.resize(out_line_size * static_cast<std::size_t>(band_rows));
    };
    const auto read = [&](int r, int j, int buffer) {
        for (Input& in : inputs)
            if (in.layer->ReadRow(in.lines[buffer].data() + in.line_size * j, 0, r, width) <= 0)
                fail(IDS_READ_WRITE);
    };
    // Row r, line j of the band in buffer, from the input lines into the output lines.
    const auto evaluate = [&](int r, int j, int buffer, Lane& lane) {
        for (uint32_t k = 0; k < n; ++k)
            inputs[k].converter->convert(inputs[k].lines[buffer].data() + inputs[k].line_size * j,
                                         lane.rows[k].data(), lane.rows[k].size());
        lane.program.set_variable(var_y, {static_cast<double>(r), 0});
        lane.program.run(lane.out_row.size(), lane.out_row.data());
        out_converter->convert(lane.out_row.data(), out_lines[buffer].data() + out_line_size * j,
                               lane.out_row.size());
    };

    // The output's row sums are taken from the bands in memory, so that closing the output
    // does not read it again. Its first row starts them and gives their group of rows; the
    // bands hold whole groups.
    size_bands(1);
    read(0, 0, 0);
    evaluate(0, 0, 0, *lanes[0]);
    const bool sums = output.BeginRowSums(out_lines[0].data());
    const int group = sums ? output.RowSumsGroup() : 1;
    const int band_rows = BandRows(row_bytes, group, height);
    const int bands = (height + band_rows - 1) / band_rows;
    size_bands(band_rows);
    const auto rows_of = [&](int band) { return std::min(band_rows, height - band * band_rows); };

    if (progress) {
        progress->SetText(GetResourceString(IDS_PROGRESS).GetString());
        progress->SetRange(0, height);
    }
    // Reads, writes and progress stay on the calling thread: a cancellation leaves from there.
    const auto read_band = [&](int band) {
        for (int j = 0; j < rows_of(band); ++j) {
            if (progress) progress->SetPos(band * band_rows + j);
            read(band * band_rows + j, j, band % 2);
        }
    };
    const auto write_band = [&](int band) {
        const std::vector<unsigned char>& lines = out_lines[band % 2];
        for (int j = 0; j < rows_of(band); ++j)
            if (output.WriteRow(const_cast<unsigned char*>(lines.data()) + out_line_size * j, 0,
                                band * band_rows + j, width, 0) <= 0)
                fail(IDS_READ_WRITE);
    };
    read_band(0);
    // Step b evaluates band b and sums band b - 1 on every thread, while the calling thread
    // first writes band b - 1 and reads band b + 1 (hence rows handed out one by one: that
    // thread joins late).
    for (int b = 0; b <= bands; ++b) {
        const int rows = b < bands ? rows_of(b) : 0;
        const int groups = b > 0 && sums ? (rows_of(b - 1) + group - 1) / group : 0;
        std::exception_ptr error;
        std::atomic<bool> stop{false};
        const auto failed = [&] {
#pragma omp critical(calculation_error)
            if (!error) error = std::current_exception();
            stop = true;
        };
#pragma omp parallel num_threads(threads)
        {
#pragma omp master
            {
                try {
                    if (b > 0) write_band(b - 1);
                    if (b + 1 < bands && !stop) read_band(b + 1);
                } catch (...) {
                    failed();
                }
            }
            Lane& lane = *lanes[static_cast<std::size_t>(omp_get_thread_num())];
#pragma omp for schedule(dynamic, 1)
            for (int item = 0; item < groups + rows; ++item) {
                if (stop) continue;
                try {
                    if (item < groups) {
                        const int q = item;
                        output.AddRowSums((b - 1) * band_rows / group + q,
                                          out_lines[(b - 1) % 2].data() + out_line_size * group * q);
                    } else {
                        const int j = item - groups;
                        evaluate(b * band_rows + j, j, b % 2, lane);
                    }
                } catch (...) {
                    failed();
                }
            }
        }
        if (error) std::rethrow_exception(error);
    }
    for (Input& in : inputs) in.layer->Close();
    output.Close();
}

}  // namespace

void run_calculation(void* job_pointer, CMeterInfoBase* progress) {
    const std::unique_ptr<CalculationJob> job(static_cast<CalculationJob*>(job_pointer));
    if (!job) return;
    std::string message;
    {
        CFileLayer output(progress);
        try {
            calculate(*job, progress, output);
            return;
        } catch (const Failure& f) {
            message = f.text;
        } catch (const std::bad_alloc&) {
            message = std::string(GetResourceString(IDS_CALCULATION).GetString()) + "out of memory";
        } catch (const std::exception& e) {
            message = std::string(GetResourceString(IDS_CALCULATION).GetString()) + e.what();
        } catch (CException* e) {
            // Nothing of the output stays. A cancellation goes on to the caller; a failed
            // close is reported like any other failure.
            output.DestroyLayer();
            auto* rdp = dynamic_cast<CRDPExcept*>(e);
            if (!rdp || rdp->IsCancel()) throw;
            message = GetResourceString(IDS_READ_WRITE).GetString();
            e->Delete();
        }
        output.DestroyLayer();
    }
    if (progress) progress->DeleteOnClose();
    RMessageBox(static_cast<HWND>(nullptr), message.c_str(), GetResourceString(IDS_ERROR).GetString(),
                kIconError);
}
