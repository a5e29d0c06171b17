#pragma once
// The global height grids of "Auxiliary Data": "ElevationModel" (3600 x 1800 unsigned 16-bit
// heights in metres, little-endian, 0.1 degree cells, row 0 at the North Pole, column 0 at
// longitude 180; 32769 and above count as 0) and "Geoid" (1441 x 722 32-bit floats, 0.25
// degree cells; required, not read). The system ships neither file.
//
// LoadGlobalHeightModels reads both once per process (guarded for concurrent callers) from
// the folder "Auxiliary Data" beside the libraries, or from the folder set by
// SetGlobalHeightFolder. It returns 1 when both are loaded; 0 with a message naming the
// missing or short file otherwise, and retries on the next call.
#include <string>

constexpr int kElevationColumns = 3600;
constexpr int kElevationRows = 1800;
constexpr int kGeoidColumns = 1441;
constexpr int kGeoidRows = 722;

void SetGlobalHeightFolder(const std::string& folder);  // empty: the default folder
int LoadGlobalHeightModels(std::string* error = nullptr);
// Forgets the loaded grids (for tests that switch folders).
void UnloadGlobalHeightModels();
// Height (m) of the elevation grid at latitude and longitude (radians; longitude in
// [0, 2 pi) or (-pi, pi]); 0 when the grids are not loaded.
double GlobalElevation(double latitude, double longitude);
