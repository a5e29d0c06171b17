#pragma once
// What the KML export and the map-viewer launch compute before they write anything: the
// pixel corners and centre of an exported area, the observation date of a geocoding
// record, the quick-look reduction, the 8-bit stretch of the map viewer's copy, the names
// of the files beside the image and the map viewer's command.
//
// Corners are in the ring order of the KML polygon and ground overlay: (x0, y0 + h - 1),
// (x0 + w - 1, y0 + h - 1), (x0 + w - 1, y0), (x0, y0).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct KmlPixel {
    int x = 0, y = 0;
};
std::array<KmlPixel, 4> KmlAreaCorners(int x0, int y0, int w, int h);
// Centre of the dialog's area: ((w + 2 x0) / 2, (h + 2 y0) / 2), integer division.
KmlPixel KmlAreaCentre(int x0, int y0, int w, int h);
// Centre of the whole image: ((width - 1) / 2, (height - 1) / 2).
KmlPixel KmlImageCentre(int width, int height);

// "day.month.year" of a day number with 1 January 1900 as day 1, by the Gregorian calendar
// (1900 is no leap year, 2000 is). Only the whole part counts; an empty text for a day
// before 1 January 1900 or beyond year 9999.
std::string KmlObservationDate(double dayNumber);
// The date text of an internal raster file: from the first double of its geocoding record
// when it has one, else empty.
std::string KmlDateOfRecord(const std::optional<double>& firstValue);

// Reduction factor of the "Degrade factor" entry (2 to the power of the index, 0..9).
int KmlReduction(int comboIndex);

// The linear map of [m - s, m + 5 s] onto [0, 255]; both 0 when |6 s| is below 1e-7.
struct ByteStretch {
    double gain = 0, offset = 0;
};
ByteStretch MapViewerStretch(double mean, double stdDev);
// A real pixel value in the 8-bit copy: gain x v + offset, limited to 0..255.
uint8_t StretchRealToByte(double v, const ByteStretch& st);
// The factor a complex pixel's two parts are multiplied by: (gain a + offset) / a for its
// amplitude a; 0 for an amplitude below 1e-7.
double StretchComplexFactor(double amplitude, const ByteStretch& st);

// Files beside the image: the 8-bit copy (stem + "_.rdp") and its GeoTIFF (copy stem +
// ".tif").
std::string MapViewerCopyPath(const std::string& imagePath);
std::string MapViewerTiffPath(const std::string& copyPath);

// The map viewer's process: the program, its arguments and the folder it starts in. Empty
// when the processor architecture (9 x64, 0 x86) has no run time.
struct MapViewerLaunch {
    std::string program;
    std::vector<std::string> args;
    std::string workingFolder;
    bool empty() const { return program.empty(); }
};
MapViewerLaunch MapViewerCommand(const std::string& libraryFolder, int architecture,
                                 const std::string& tiffPath);
// The archive that must exist before the map viewer is started.
std::string MapViewerArchive(const std::string& libraryFolder);
// Starts the map viewer on the GeoTIFF through start (the platform's detached process
// start: program, arguments, working folder; the process's own current folder stays) only
// when the archive and the run time of the architecture exist. False when nothing started.
using ProcessStarter = std::function<bool(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& workingFolder)>;
bool StartMapViewer(const std::string& libraryFolder, int architecture,
                    const std::string& tiffPath, const ProcessStarter& start);
