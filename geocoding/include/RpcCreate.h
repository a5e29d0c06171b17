#pragma once
// Rational function model of a SAR image from its sensor model: ground points sampled over
// the image's geographic grid at several heights are projected into the image (zero Doppler
// when the object's m_pr_Geokod90 is 1, else the record's Doppler) and the 80 coefficients
// are fitted (RpcFit.h). Heights come from the global elevation grid (GlobalHeights.h).
//
// Results: kRpcDone (the model in rfm with RFM_flag 1, its check errors in metres, or -1 for
// both when no check point fell inside the image); kRpcNoFitPoints (no sampled point inside
// the image: rfm unchanged); kRpcNoHeightGrids (the global grids are missing: rfm unchanged,
// the message in error). A cancellation of the progress object (also during the restarts)
// throws CRDPExcept* out of the call with rfm unchanged. An rfm whose RFM_flag is set on entry
// is returned unchanged with kRpcDone.
#include <cstdint>
#include <string>

#include "FrameCorners.h"
#include "GeocodData.h"

class COrthogen;
class CMeterInfoBase;
class CFileLayer;
class CMemoryMapRDP;

constexpr int kRpcDone = 1;
constexpr int kRpcNoFitPoints = 0;
constexpr int kRpcNoHeightGrids = -2;

// The grid of a run: north-west origin and steps of the geographic output grid (radians;
// latitude decreases with the row), the record and the interpolation order.
struct RpcRun {
    Geocod_Data_Struct record;
    ImgFrameStruct frame;  // top = latitude origin, left = longitude origin, step1, step2
    int order = 7;
};

// The node counts of a grid of extentEW x extentNS metres at spacing c for a target number of
// nodes over layers height layers; at least 2 per direction.
void RpcGridNodes(double extentEW, double extentNS, double c, int64_t target, int layers,
                  int64_t* nEW, int64_t* nNS);

// An elevation raster (heights in metres) placed by its tags 302, 303 and 308: the memory
// raster when non-null, else the file layer when open. Real pixel types 1..8 only; any other
// raster (or one whose tags do not place it) leaves the global grids in charge.
struct RpcElevation {
    CFileLayer* file = nullptr;
    CMemoryMapRDP* map = nullptr;
    int layer = 0;  // tag set of the memory raster
};

// With an elevation raster the height range of the fit comes from the raster window of the
// grid and the check points take the raster's bilinear heights (the record's target_height
// outside it); the global grids are not needed.
int iCreateRPC(COrthogen& model, RFM_Struct& rfm, int width, int height, int64_t gridColumns,
               int64_t gridRows, RpcRun& run, CMeterInfoBase* meter, int threads, double heightStep,
               int fitPoints, int checkPoints, std::string* error = nullptr,
               const RpcElevation* elevation = nullptr);
