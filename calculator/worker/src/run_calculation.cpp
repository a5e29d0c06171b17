// The calculation worker: inputs to complex rows, one program run per pixel, complex rows to
// the output type.
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CalculationJob.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "calc/Compiler.h"
#include "calc/Converter.h"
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
    std::vector<unsigned char> line;
    std::vector<calc::Complex> row;
    std::unique_ptr<templates::Converter> converter;
};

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
        in.line.resize(static_cast<std::size_t>(in.layer->LineSize()));
        in.row.resize(static_cast<std::size_t>(in.layer->Width()));
    }
    const int width = inputs.empty() ? job.width : inputs[0].layer->Width();
    const int height = inputs.empty() ? job.height : inputs[0].layer->Height();
    if (width <= 0 || height <= 0) fail(IDS_OUTPUT_TYPE);

    if (output.Create(job.output_path.c_str(), width, height, job.output_type, 273, 7) != 1)
        fail(IDS_CREATE_OUTPUT, job.output_path);
    std::vector<unsigned char> out_line(static_cast<std::size_t>(output.LineSize()));
    std::vector<calc::Complex> out_row(static_cast<std::size_t>(width));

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

    if (progress) {
        progress->SetText(GetResourceString(IDS_PROGRESS).GetString());
        progress->SetRange(0, height);
    }
    for (int r = 0; r < height; ++r) {
        if (progress) progress->SetPos(r);
        for (Input& in : inputs) {
            if (in.layer->ReadRow(in.line.data(), 0, r, width) <= 0) fail(IDS_READ_WRITE);
            in.converter->convert(in.line.data(), in.row.data(), in.row.size());
        }
        program.set_variable(var_y, {static_cast<double>(r), 0});
        for (int c = 0; c < width; ++c) {
            program.set_variable(var_x, {static_cast<double>(c), 0});
            for (uint32_t k = 0; k < n; ++k) program.set_variable(k, inputs[k].row[c]);
            out_row[c] = program.run();
        }
        out_converter->convert(out_row.data(), out_line.data(), out_row.size());
        if (output.WriteRow(out_line.data(), 0, r, width, 0) <= 0) fail(IDS_READ_WRITE);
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
