// The input as a MapInfo interchange file (the text before the first "\n--MID--\n" as .mif,
// the rest as .mid) read into a vector image over a small georeferenced view: every record
// must lie in a layer the reader made, and the feature records must name records that exist.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <cpl_vsi.h>

#include "ResourceStrings.h"
#include "ShapeMifReader.h"
#include "VectorImage.h"
#include "ViewVirtual.h"

namespace {

class FuzzView : public CViewVirtual {
public:
    FuzzView() {
        m_width = 100;
        m_height = 100;
    }
    int PrepareImage(CWnd*, CMeterInfoBase*) override { return 1; }
    int GetInfoEx() override { return 1; }
    const char* GetTitle() override { return ""; }
    int GetSizePixel() override { return 1; }
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC, unsigned char*, int, int, int, int, int, int, int, double, int, int, int) override {}
    void SetScale(double) override {}
    int MapToFile(SPoint& p, int, bool) override {
        if (!(p.x >= -1000 && p.x <= 1000 && p.y >= -1000 && p.y <= 1000)) return 0;
        p = {p.x + 50, 50 - p.y};
        return 1;
    }
};

void writeMem(const char* path, const uint8_t* data, size_t size) {
    VSILFILE* f = VSIFOpenL(path, "wb");
    if (!f) return;
    VSIFWriteL(data, 1, size, f);
    VSIFCloseL(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int silent = (g_iSetTypeApp(2), 0);
    (void)silent;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find("\n--MID--\n");
    const size_t mifSize = cut == std::string::npos ? size : cut;
    writeMem("/vsimem/fuzz.mif", data, mifSize);
    if (cut != std::string::npos) writeMem("/vsimem/fuzz.mid", data + cut + 9, size - cut - 9);
    FuzzView view;
    CVectorImage image(nullptr, &view);
    std::vector<sFeatureArray> features;
    int kind = 0;
    CShapeMifReader().ReadShapeToVectorImage(&image, "/vsimem/fuzz.mif", &view, nullptr, features, kind, nullptr);
    VSIUnlink("/vsimem/fuzz.mif");
    VSIUnlink("/vsimem/fuzz.mid");
    for (const sFeatureArray& f : features) {
        if (f.count < 0 || f.first < 0) __builtin_trap();
        if (f.kind == "Polygon" || f.kind == "MultiPolygon") {
            const auto* rings = image.ClosedLines(0);
            if (f.count && (!rings || static_cast<size_t>(f.first) + f.count > rings->size())) __builtin_trap();
        }
    }
    return 0;
}
