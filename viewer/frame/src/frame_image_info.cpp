// The information window with the corners of a projected file in degrees.
#include "FrameImageInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FrameStrings.h"
#include "GeoCoord.h"
#include "GeoReferenceData.h"
#include "GeoTransform.h"
#include "RDPTagFunctions.h"
#include "ViewRaster.h"

namespace {

// Adds degrees to the corner lines of the file information window. ProjectedCornerText reads the
// projection and datum records of the file, builds a transform to geographic coordinates and
// returns a function that rewrites one line of text at a time. ShowImageInformation passes that
// function to the dialog; it is empty when the file has no such records or is already geographic.
constexpr int kWindowCorners = 301, kFrameCorners = 302;
// Corner records: length, copy flag, then latitude and longitude of four corners.
constexpr int64_t kFirstCorner = 8, kCornerBytes = 16, kCorners = 4;

}  // namespace

TagFieldText ProjectedCornerText(const char* path) {
    ProjectionParamTag projection{};
    DatumParamTag datum{};
    if (!path || !*path || GetTag(path, kProjectionParamTagId, sizeof projection, &projection) <= 0 ||
        GetTag(path, kDatumParamTagId, sizeof datum, &datum) <= 0)
        return {};
    // strcmp needs a terminator, and a name read from the file may fill the whole field.
    projection.name[sizeof projection.name - 1] = 0;
    if (std::strcmp(projection.name, "Geographic") == 0) return {};
    // Shared because the returned function outlives this call; its copies then use one transform.
    auto toGeographic = std::make_shared<CGeoTransform>();
    CGeoTransform fromGeographic;
    FileSystemTransforms(projection, datum, *toGeographic, fromGeographic);
    const std::string north = FrameString(kStrNorthing), east = FrameString(kStrEasting),
                      metres = FrameString(kStrMetres);
    return [=](int tag, int64_t offset, const uint8_t* bytes, int64_t size, std::string& line) {
        if (tag != kWindowCorners && tag != kFrameCorners) return;
        const int64_t index = (offset - kFirstCorner) / kCornerBytes;
        // Offset 24 gives index 1 and is that corner's latitude, 32 gives index 1 and is its
        // longitude, and 28 is refused as it starts no double. Offsets below 8 need their own
        // test, since division rounds them towards index 0.
        if (offset < kFirstCorner || index >= kCorners || (offset - kFirstCorner) % 8) return;
        const int64_t at = kFirstCorner + index * kCornerBytes;
        // Both values of the corner are needed to convert either one, so the whole pair must lie
        // within the data.
        if (!bytes || at + kCornerBytes > size) return;
        double own[2];  // northing, easting
        std::memcpy(own, bytes + at, sizeof own);
        // The record holds northing first, while the point takes easting as x.
        SPoint p{own[1], own[0]};
        if (!MapPointThrough(*toGeographic, p)) return;
        const bool latitude = offset == at;
        char degrees[64] = "";
        if (latitude)
            geotext::LatitudeDoubleToChar(degrees, sizeof degrees, p.y);
        else
            geotext::LongitudeDoubleToChar(degrees, sizeof degrees, p.x);
        char value[96];
        std::snprintf(value, sizeof value, "%.2f", latitude ? own[0] : own[1]);
        // Keeps the text before the first run of three spaces; a line without one is kept whole.
        const size_t cut = line.find("   ");
        line = line.substr(0, cut) + "   " + degrees + "   (" + (latitude ? north : east) + " " + value + " " +
               metres + ")";
    };
}

int ShowImageInformation(CWnd* parent, const char* path) {
    return ModalTagInfoDlg(parent, path, ProjectedCornerText(path));
}
