#pragma once
// The geometry of a Condor product through the sensor model: the datum record, the
// geocoding record of tag 309, frame corners and per-line coordinates. Used by the tag
// writer and by the scene geo-reference.
#include <vector>

#include "CondorIo.h"
#include "GeocodData.h"

class CCondorClass;
class CMeterInfoBase;
class COrthogen;

namespace condorgeo {

using condorio::Window;

// The data set summary's ellipsoid (semi-major axis in km, inverse flattening, 0 for a
// sphere); false when it is no Earth ellipsoid (a missing, empty or unreadable summary
// reads as zeros).
bool DssEllipsoid(const CCondorClass& c, double& axisKm, double& inverseFlattening);
// The datum record: WGS 84 by name, the summary's ellipsoid; WGS 84's own axes (and false)
// when the summary gives no Earth ellipsoid.
bool Datum(const CCondorClass& c, unsigned char out[136]);
// The platform position record's points, at most the 15 it holds.
int OrbitPoints(const CCondorClass& c);
// The geocoding record for window s; false when the orbit starts more than 10 days from the
// image or holds no point.
bool Geocoding(const CCondorClass& c, const Window& s, int subsetFlag, int32_t pri,
               int32_t delayCount, int32_t delayRest, Geocod_Data_Struct& g);
// The four corners (latitude, longitude, degrees) of the record's window; false when a
// corner has no ground point.
bool Corners(Geocod_Data_Struct g, double out[8]);
// Six values per line of the whole image (latitudes, then longitudes of the first, middle
// and last sample); lines without a ground point keep what rows held.
void LineCoordinates(Geocod_Data_Struct g, int width, int height, std::vector<double>& rows,
                     CMeterInfoBase* progress);

}  // namespace condorgeo
