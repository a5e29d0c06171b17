/*
 * Averages a raster block by block into a smaller one, streaming so that just stepY input rows are
 * in memory at a time. NoncoherentAccumulationR checks the input before it creates the output,
 * then for each output row reads one block of rows, has AccumulateRow reduce it and writes the
 * result. From creation on, a PendingOutput guards the output file: any return or exception before
 * Commit deletes it. Commit therefore has to come after the output has been closed successfully,
 * and tags are copied by path only once both files are closed.
 */
#include "NoncoherentAccumulation.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "CustomMeterInfo.h"
#include "FileLayer.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

enum : int { IDS_INITIALIZATION = 705, IDS_MULTILOOKING = 706, IDS_STATS_COUNTING = 707 };

const plat::StringEntry kEnglish[] = {
    {IDS_INITIALIZATION, "Initialization"},
    {IDS_MULTILOOKING, "Multilooking"},
    {IDS_STATS_COUNTING, "Statistics counting"},
};
const plat::StringEntry kRussian[] = {
    {IDS_INITIALIZATION, "Инициализация"},
    {IDS_MULTILOOKING, "Некогерентное накопление"},
    {IDS_STATS_COUNTING, "Подсчет статистик"},
};
// Registers both tables while this module's static objects are constructed, before any call can
// ask for a text. The tables stand above the object because initialisation within one source file
// follows the order of definition.
struct RegisterAccumulationStrings {
    RegisterAccumulationStrings() {
        plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
        plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    }
} const g_registerAccumulationStrings;

constexpr int kTypeFloat32 = 7;
constexpr DWORD kOpenRead = 272;
constexpr DWORD kCreateWrite = 273;
constexpr DWORD kCloseStatsAndPreviews = 7;

int OutputSize(int size, int step) {
    // Rounds up, so a partial block at the end still gets a pixel: 10 pixels at step 4 give 2 + 1
    // = 3, while 8 give 2.
    return size / step + (size % step ? 1 : 0);
}

// The output file while it is being written: removed unless Commit was reached.
class PendingOutput {
public:
    PendingOutput(CFileLayer& layer, const char* path) : m_layer(layer), m_path(path) {}
    // Also runs while an exception unwinds. The layer is released before its file is removed, and
    // the error_code form of remove keeps a failed deletion from throwing out of the destructor.
    ~PendingOutput() {
        if (m_done) return;
        m_layer.DestroyLayer();
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    void Commit() { m_done = true; }

private:
    // Held by reference: the layer must be declared before the guard so that it is still alive
    // when the guard is destroyed.
    CFileLayer& m_layer;
    std::string m_path;
    bool m_done = false;
};

// Row r of the output from the stepY input rows of its block (rows past the end are null).
void AccumulateRow(const std::vector<const float*>& rows, int width, int stepX, float* out,
                   int outWidth) {
    for (int c = 0; c < outWidth; ++c) {
        const int x0 = c * stepX;
        // The last block may be narrower: with width 10 and stepX 4, column 2 covers pixels 8 and
        // 9 only.
        const int x1 = std::min(width, x0 + stepX);
        double sum = 0.0;
        int count = 0;
        for (const float* row : rows) {
            if (!row) continue;
            for (int x = x0; x < x1; ++x) sum += static_cast<double>(row[x]);
            // Counts the pixels really summed, so edge blocks are divided by their own size and
            // not by stepX * stepY.
            count += x1 - x0;
        }
        if (count > 0) out[c] = static_cast<float>(sum) / static_cast<float>(count);
    }
}

}  // namespace

int NoncoherentAccumulationR(CString outPath, CString inPath, int stepX, int stepY,
                             CCustomMeterInfo* progress, int copyTags) {
    if (stepX < 1 || stepY < 1) return 0;
    CFileLayer input(nullptr);
    CFileLayer output(nullptr);
    if (progress) progress->SetText(GetResourceString(IDS_INITIALIZATION));

    if (!input.Open(inPath, kOpenRead, 0, 0x80000000u)) return 0;
    if (input.Type() != kTypeFloat32) return 0;
    const int width = input.Width();
    const int height = input.Height();
    const int outWidth = OutputSize(width, stepX);
    const int outHeight = OutputSize(height, stepY);
    if (!output.Create(outPath, outWidth, outHeight, kTypeFloat32, kCreateWrite,
                       kCloseStatsAndPreviews, nullptr, 0))
        return 0;
    PendingOutput pending(output, outPath);

    if (progress) {
        progress->SetPos(0);
        progress->SetText(GetResourceString(IDS_MULTILOOKING));
        progress->SetPos(0);
        progress->SetRange(0, outHeight);
        progress->SetPos(0);
    }

    // One buffer per row of the block; the table holds stepY entries, whatever stepY is.
    std::vector<float> block(static_cast<size_t>(width) * static_cast<size_t>(stepY));
    std::vector<const float*> rows(static_cast<size_t>(stepY));
    std::vector<float> outRow(static_cast<size_t>(outWidth));
    for (int r = 0; r < outHeight; ++r) {
        for (int j = 0; j < stepY; ++j) {
            // 64-bit because in the last block r * stepY + j can run past the height by almost
            // stepY, which need not fit an int.
            const int64_t n = static_cast<int64_t>(r) * stepY + j;
            float* buffer = block.data() + static_cast<size_t>(j) * static_cast<size_t>(width);
            // Clears the pointer left by the previous block; otherwise a short last block would
            // average old rows again.
            rows[j] = nullptr;
            if (n >= height) continue;
            if (!input.ReadRow(buffer, 0, static_cast<int>(n), width)) return 0;
            rows[j] = buffer;
        }
        AccumulateRow(rows, width, stepX, outRow.data(), outWidth);
        if (!output.WriteRow(reinterpret_cast<BYTE*>(outRow.data()), 0, r, outWidth, 1)) return 0;
        // A cancellation thrown here unwinds through the guard, which removes the partly written
        // file.
        if (progress) progress->StepIt();
    }

    if (progress) {
        progress->SetPos(0);
        progress->SetText(GetResourceString(IDS_STATS_COUNTING));
    }
    input.Close();
    try {
        // Closing can still fail by exception. The guard is not yet committed at that point, so
        // returning 0 also deletes the output.
        output.Close();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    pending.Commit();
    if (progress) progress->SetPos(0);
    if (copyTags) CopyTag(outPath, inPath);
    return 1;
}
