// The land/sea mask conversion into an internal raster.
#include <cstdio>
#include <cstring>
#include <vector>

#include "CreateViewStruct.h"
#include "EnvisatStrings.h"
#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "LsmConvert.h"
#include "LsmExpand.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"

namespace envisat {

namespace {

// Runs after the layer is closed and adds three tags to the finished file by path: 1000 with the
// projection name, 302 with the corner coordinates and 303 with the raster size. The window is
// counted in whole degree cells.
void writeTags(const char* path, const LsmWindow& w) {
    // The zero fill leaves every field at zero except the two head values and the name.
    std::vector<uint8_t> t1000(sizeof(ProjectionParamTag), 0);
    const int32_t head1000[2] = {static_cast<int32_t>(sizeof(ProjectionParamTag)), 1};
    std::memcpy(t1000.data(), head1000, sizeof head1000);
    // Ten letters are copied without a terminator; the zeros already in the buffer follow them.
    std::memcpy(t1000.data() + offsetof(ProjectionParamTag, name), "Geographic", 10);
    SetTag(path, 1000, static_cast<int>(t1000.size()), t1000.data());

    // Cells count from 90 north and 180 west. A window with x0 190, y0 30, w 10 and h 20 spans 60
    // to 40 north and 10 to 20 east.
    const double north = 90.0 - static_cast<double>(w.y0), south = north - static_cast<double>(w.h);
    const double west = -180.0 + static_cast<double>(w.x0), east = west + static_cast<double>(w.w);
    unsigned char t302[72];
    const int32_t head302[2] = {72, 1};
    const double corners[8] = {north, west, north, east, south, west, south, east};
    std::memcpy(t302, head302, 8);
    std::memcpy(t302 + 8, corners, sizeof corners);
    SetTag(path, 302, 72, t302);

    // There are 100 pixels to a degree. LsmExpander::Open has checked that both products fit in 32
    // bits, so the casts lose nothing.
    const int32_t t303[6] = {24, 1, static_cast<int32_t>(100 * w.w),
                             static_cast<int32_t>(100 * w.h), 0, 0};
    SetTag(path, 303, 24, t303);
}

unsigned messageOf(LsmStatus s) {
    switch (s) {
        case LsmStatus::kIncomplete: return kStrLsmIncomplete;
        case LsmStatus::kWindow: return kStrWindow;
        case LsmStatus::kBadCell: return kStrLsmBadCell;
        default: return kStrDamaged;
    }
}

}  // namespace

// Returns 1 once the raster and its tags are written, otherwise 0. The expander delivers one row
// at a time, so the full image is never held in memory here.
int AuxLsmToRdp(const char* outputPath, const char* inputPath, const CreateViewStruct* view,
                CMeterInfoBase* progress) {
    if (!outputPath || !*outputPath || !inputPath || !*inputPath) return 0;
    RDPFileSource file(inputPath);
    if (!file.bIsOpen()) return 0;
    asaHeader mph, sph;
    LsmExpander expander;
    LsmWindow window;
    if (view) window = {view->iLeft, view->iTop, view->iWidth, view->iHeight};
    // Unreadable headers count as incomplete, and the expander is then not opened.
    LsmStatus st = ReadN1Headers(file, mph, sph) ? expander.Open(file, sph, window)
                                                  : LsmStatus::kIncomplete;
    if (st != LsmStatus::kOk) {
        EnvisatMessage(messageOf(st), true);
        return 0;
    }
    const int width = static_cast<int>(expander.OutputWidth());
    const int height = static_cast<int>(expander.OutputHeight());
    CFileLayer layer(progress);
    // The output is created after the input has passed its checks, so a rejected input does not
    // touch an existing output file.
    if (!layer.Create(outputPath, width, height, 1, 273, 7)) {
        EnvisatMessage(kStrNoOutput, true);
        return 0;
    }
    try {
        if (progress) {
            progress->SetText("Import raster: 0.01 degree layer");
            progress->SetPos(0);
            progress->SetRange(0, height);
        }
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (int i = 0; i < height; ++i) {
            st = expander.Row(i, row.data());
            // Bad cell references come to light while rows are expanded, when part of the raster
            // is already written; the partial layer is therefore destroyed.
            if (st != LsmStatus::kOk) {
                layer.DestroyLayer();
                EnvisatMessage(messageOf(st), true);
                return 0;
            }
            layer.WriteRow(row.data(), 0, i, width, 1);
            if (progress) progress->StepIt();
        }
        layer.Close();
        if (progress) progress->SetPos(0);
    } catch (CException* e) {
        e->Delete();
        if (progress) progress->DeleteOnClose();
        // The exception can arrive with the layer open or not; in the second case there is just
        // the file to delete.
        if (layer.IsOpen())
            layer.DestroyLayer();
        else
            std::remove(outputPath);
        return 0;
    }
    // The window comes from the expander because Open took its argument by value: the local copy
    // may still hold a zero width or height.
    writeTags(outputPath, expander.Window());
    return 1;
}

}  // namespace envisat
