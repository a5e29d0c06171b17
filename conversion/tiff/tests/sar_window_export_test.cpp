// The TIFF converter on windows of SAR scenes: the exported GeoTIFF puts every point of the
// product's own geolocation grid inside the window where the product puts it, follows the
// window's rows rather than its frame's corners, and GDAL reads the file without a warning.
#include <gtest/gtest.h>

#include "TIFFImpExp.h"
#include "sar_window.h"

#ifdef DARUR_HAVE_GDAL
namespace {

bool Export(const std::string& rdp, const std::string& tif, std::string* why) {
    return TIFFImpExp_new::iRDP2TIFF(tif.c_str(), rdp.c_str(), nullptr, why) == 0;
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
