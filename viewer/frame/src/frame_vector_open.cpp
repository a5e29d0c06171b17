// A vector file into a viewer frame, over a blank underlay when the frame has no image.
#include "FrameVectorOpen.h"

#include <vector>

#include "FileLayer.h"
#include "FrameViewer.h"
#include "ShapeMifReader.h"
#include "ViewVirtual.h"

// Writes a raster of 2048 x 1024 pixels, all 255 but the last one. Returns 1 on success; if a row
// fails, the layer is destroyed and 0 comes back.
int WritePlaceholderRaster(const char* path) {
    constexpr int kWidth = 2048, kHeight = 1024;
    CFileLayer layer;
    if (!path || !layer.Create(path, kWidth, kHeight, 1, 273, 7)) return 0;
    std::vector<BYTE> row(kWidth, 255);
    for (int y = 0; y < kHeight; ++y) {
        // The row buffer is shared by all rows, so the single 0 is set only once the last row, y =
        // 1023, is reached.
        if (y == kHeight - 1) row[kWidth - 1] = 0;
        if (!layer.WriteRow(row.data(), 0, y, kWidth, 0)) {
            layer.DestroyLayer();
            return 0;
        }
    }
    layer.Close();
    return 1;
}

int OpenVectorInFrame(CFrameViewer& frame, const char* path) {
    if (!path || !*path) return 0;
    CViewRect* rect = frame.GetViewRect();
    // With a view already loaded the vector file goes straight on top, and no underlay is made.
    if (rect->GetNumView() > 0) return rect->LoadMap1(path, frame.GetMeter()) >= 0 ? 1 : 0;
    const std::string& placeholder = frame.PlaceholderPath();
    if (placeholder.empty() || !WritePlaceholderRaster(placeholder.c_str())) return 0;
    CViewVirtual* view = nullptr;
    if (!CShapeMifReader().CreateRasterUnderlay(CString(path), view, CString(placeholder.c_str())) || !view) return 0;
    if (frame.LoadLayer(view, 0) < 0) return 0;  // the image window owns the view from here
    // The underlay has just been added as the last view. It becomes active before the vector file
    // is loaded over it.
    rect->SetActiveViewIndex(rect->GetNumView() - 1, 1);
    return rect->LoadMap1(path, frame.GetMeter()) >= 0 ? 1 : 0;
}
