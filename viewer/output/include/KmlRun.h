#pragma once
// The Run of the KML export for an area of the frame's internal raster file: the outline
// ("<stem>_contour.kml" from "template.kml") or a quick-look bitmap laid over the area
// ("<stem>_quicklook.bmp" and the KML from "template_ql.kml"), all in the image's folder and
// named after it (KmlFilesOf), so another product's export there is never replaced; the
// description says the product's platform and observation date from its tags. A part of the
// image is cut out first ("<stem>_subset.rdp"); a reduction of it writes "quicklook.rdp", a
// temporary. The raster that fed the bitmap is deleted once it is written, unless it is the
// image itself. The reduced copy, the bitmap and the KML are made in a hidden
// folder beside the image and the bitmap and the KML moved into place together at the end: a
// kill or a failure leaves the old pair (or nothing) and no temporary under a visible name.
// The KML is handed to the owner's opener only when it was written.
#include <string>

#include "KmlExport.h"
#include "SubsetPlan.h"

class CMeterInfoBase;

class KmlRunOwner {
public:
    virtual std::string FileName() = 0;  // the frame's file
    virtual int ImageWidth() = 0;
    virtual int ImageHeight() = 0;
    virtual bool FileToMap(double x, double y, double& lat, double& lon) = 0;
    // The active view's SaveBox, step 1, channel 0, mask 0.
    virtual bool SaveBox(const std::string& path, const SubsetBox& box) = 0;
    virtual CMeterInfoBase* Progress() = 0;
    virtual void Busy(bool on) = 0;  // lock the viewer and show the progress bar, or undo both
    virtual void Tell(const std::string& message) = 0;
    virtual void Open(const std::string& path) = 0;  // the desktop's opener

protected:
    ~KmlRunOwner() = default;
};

struct KmlRunRequest {
    int x = 0, y = 0, width = 0, height = 0;
    bool groundOverlay = true;
    int reduction = 1;  // 1, 2, 4, ... 512
};

enum class KmlRunResult { Opened, NotRaster, MissingSource, NotWritten };
KmlRunResult RunKmlExport(KmlRunOwner& owner, const KmlRunRequest& request);
