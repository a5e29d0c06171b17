// Vector image lines and points to a text DXF drawing.
#include <cstdio>
#include <memory>
#include <string>

#include "DXFExchange.h"
#include "VectorImage.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {

// Writes text with every \n as CR LF.
class DxfOut {
public:
    explicit DxfOut(std::FILE* f) : f_(f) {}
    void put(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') std::fputc('\r', f_);
            std::fputc(*c, f_);
        }
    }
    template <class... A>
    void format(const char* fmt, A... a) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, fmt, a...);
        put(buffer);
    }
    bool ok() const { return std::ferror(f_) == 0; }

private:
    std::FILE* f_;
};

float drawingY(int height, float y) { return static_cast<float>(height) - y; }

}  // namespace

int VectorToDXF(const char* path, CVectorImage* image, int width, int height, int layer) {
    if (!path || !image) return 0;
    // Written beside path and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* file = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    if (!file) return 0;
    DxfOut out(file);
    out.put("  0\nSECTION\n  2\nHEADER\n");
    out.put("  9\n$ACADVER\n  1\nAC1006\n");
    out.put("  9\n$ANGBASE\n  50\n0.0\n");
    out.put("  9\n$ANGDIR\n  70\n0\n");
    out.put("  9\n$AUNITS\n  70\n0\n");
    out.put("  9\n$AUPREC\n  70\n0\n");
    out.put("  9\n$COORDS\n  70\n0\n");
    out.put("  9\n$LIMMIN\n  10\n0\n  20\n0\n");
    out.format("  9\n$LIMMAX\n  10\n%d\n  20\n%d\n", width, height);
    out.put("  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n");
    const int layers = image->GetNumLayer();
    // The table's count is the number of its entries.
    out.format("  0\nTABLE\n  2\nLAYER\n 70\n    %d\n", layers);
    for (int i = 0; i < layers; ++i)
        out.format("  0\nLAYER\n  2\n%d\n  70\n  0\n  62\n  %d\n  6\nCONTINUOUS\n", i, i % 7 + 1);
    out.put("  0\nENDTAB\n");
    out.put("  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n");
    for (int i = 0; i < layers; ++i) {
        if (layer != -1 && layer != i) continue;
        for (Line* l = image->SetFirstLine(i); l; l = image->GetNextLine()) {
            const float* v = l->Vertices();
            for (int k = 0; k + 1 < l->n; ++k)
                out.format("  0\nLINE\n  8\n%d\n  10\n%g\n  20\n%g\n  30\n0.0\n  11\n%g\n  21\n%g\n  31\n0.0\n", i,
                           double{v[2 * k]}, double{drawingY(height, v[2 * k + 1])}, double{v[2 * k + 2]},
                           double{drawingY(height, v[2 * k + 3])});
        }
        for (Point* p = image->SetFirstPoint(i); p; p = image->GetNextPoint())
            out.format("  0\nPOINT\n  8\n%d\n  10\n%g\n  20\n%g\n  30\n0.0\n", i, double{p->x},
                       double{drawingY(height, p->y)});
    }
    out.put("  0\nENDSEC\n  0\nEOF\n");
    if (!out.ok()) return 0;
    return staged.Commit() == plat::kOk ? 1 : 0;
}
