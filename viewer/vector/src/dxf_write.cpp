// Vector image lines and points to a text DXF drawing.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "DXFExchange.h"
#include "VectorImage.h"
#include "VectorStrings.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "ResourceStrings.h"
#include "plat/ui/msgbox.h"

namespace {

// Writes text with every \n as CR LF; the system's error of the first write that failed.
class DxfOut {
public:
    explicit DxfOut(std::FILE* f) : f_(f) {}
    void put(const char* text) {
        for (const char* c = text; *c && !error_; ++c) {
            if (*c == '\n') check(std::fputc('\r', f_));
            check(std::fputc(*c, f_));
        }
    }
    template <class... A>
    void format(const char* fmt, A... a) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, fmt, a...);
        put(buffer);
    }
    // Flushes what is buffered; 0, or the system's error of the first failed write.
    int finish() {
        if (!error_ && std::fflush(f_) != 0) fail();
        return error_;
    }

private:
    void check(int c) {
        if (c == EOF) fail();
    }
    void fail() {
        if (!error_) error_ = errno ? errno : EIO;
    }
    std::FILE* f_;
    int error_ = 0;
};

void Say(const std::string& text) {
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace

int VectorToDXF(const char* path, CVectorImage* image, int width, int height, int layer) {
    if (!path || !image) return 0;
    // Written beside path and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* file = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    if (!file) {
        Say(CreateFailureText(path));
        return 0;
    }
    errno = 0;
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
                           double{v[2 * k]}, double{v[2 * k + 1]}, double{v[2 * k + 2]}, double{v[2 * k + 3]});
        }
        for (Point* p = image->SetFirstPoint(i); p; p = image->GetNextPoint())
            out.format("  0\nPOINT\n  8\n%d\n  10\n%g\n  20\n%g\n  30\n0.0\n", i, double{p->x}, double{p->y});
    }
    out.put("  0\nENDSEC\n  0\nEOF\n");
    int error = out.finish();
    if (!error) {
        errno = 0;
        if (staged.Commit() == plat::kOk) return 1;
        error = errno ? errno : EIO;
    }
    staged.Abort();
    Say(WriteFailureText(path, error));
    return 0;
}
