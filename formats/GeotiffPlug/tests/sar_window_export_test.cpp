// Command 14 on windows of SAR scenes: the exported GeoTIFF puts every point of the product's
// own geolocation grid inside the window where the product puts it, follows the window's rows
// rather than its frame's corners, and GDAL reads the file (a complex scene's two samples among
// them) without a warning.
#include <gtest/gtest.h>

#include "FormatProtocol.h"
#include "GeotiffPlugin.h"
#include "sar_window.h"

#ifdef DARUR_HAVE_GDAL
namespace {

bool Export(const std::string& rdp, const std::string& tif, std::string* why) {
    ImportRequest request{tif.c_str(), nullptr, nullptr, 0};
    *why = "command 14 answered 0";
    return GeotiffFormatInfo(0, rdp.c_str(), kCmdExport, &request, 0) != 0;
}

}  // namespace

TEST(SarWindowExport, ProductGridPointsLandWhereTheProductPutsThem) {
    sarwin::ExpectProductWindows(Export);
}

// The frame's corners put this window some 200 pixels off.
TEST(SarWindowExport, RowsOfTheWindowNotTheCornersOfTheFrame) {
    sarwin::ExpectRowsWindow(Export);
}
#endif
