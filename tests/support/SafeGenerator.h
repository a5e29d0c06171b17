#pragma once
// Writes a small Sentinel-1 style SAFE product into a folder: "manifest.safe", one annotation
// XML per measurement under "annotation/" and one measurement GeoTIFF per measurement under
// "measurement/" (one row per strip, uncompressed or PackBits, little- or big-endian).
// Pixel values come from a function of (row, column); complex products store I in the low
// and Q in the high 16 bits of each sample. IW SLC products get a burst list with valid
// sample ranges, Doppler-centroid and FM-rate estimates and an orbit list. Each measurement
// may take its own size and burst layout, and its annotation text may be edited before it is
// written (damaged products for the hostile-input tests). Measurements stream to their files,
// so products of a real size fit; Speckle gives their pixels the statistics of real scenes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace safegen {

struct Recipe {
    std::string mode = "IW";
    std::string productType = "SLC";
    bool complex = true;  // "16 bit Signed Integer" Complex; else "16 bit Unsigned Integer"
    int width = 64;
    int height = 48;
    int bursts = 3;        // IW SLC: height must be bursts * linesPerBurst
    int linesPerBurst = 16;
    int burstSpacing = 12;  // lines between burst starts
    int invalidLines = 2;   // leading and trailing invalid lines of every burst
    int firstValid = 3;     // first and last valid sample of the valid lines
    int lastValid = 60;
    int measurements = 1;
    int compression = 1;  // 1 or 32773
    bool bigEndian = false;
    std::string projection = "Slant Range";
    std::string pass = "Descending";
    // Pixel (row, column) -> sample (I | Q << 16 for complex).
    std::function<uint32_t(int, int)> pixel;
    // Changes a copy of the recipe for measurement m (from 0) before that one is written.
    std::function<void(int m, Recipe& r)> measurement;
    // Edits the annotation text of measurement m before it is written.
    std::function<void(int m, std::string& xml)> editAnnotation;
};

// Replaces the text of the nth element called name ("<name ...>text</name>"); false when the
// document has no such element.
bool SetElementText(std::string& xml, const std::string& name, const std::string& text, int nth = 0);
// Replaces the first occurrence of from; false when there is none.
bool ReplaceFirst(std::string& xml, const std::string& from, const std::string& to);

// The folder's manifest path.
std::string WriteSafe(const std::string& folder, const Recipe& recipe);

// A one-directory TIFF with one row per strip (the generator's measurement writer).
std::vector<uint8_t> TiffBytes(int width, int height, int bytesPerSample, int sampleFormat,
                               int compression, bool bigEndian,
                               const std::function<void(int row, uint8_t* out)>& row,
                               int photometric = 1);

// The same written straight to a file (products of a real size); false when it cannot be
// written or would pass 4 GiB.
bool WriteTiff(const std::string& path, int width, int height, int bytesPerSample, int sampleFormat,
               int compression, bool bigEndian, const std::function<void(int row, uint8_t* out)>& row,
               int photometric = 1);

// Fully developed speckle: every pixel a function of the seed, its row and its column alone
// (any order of rows, any thread gives the same image). The parts are independent normals of
// deviation sigma, so the amplitude is Rayleigh of scale sigma and the phase uniform.
struct Speckle {
    uint64_t seed = 1;
    double sigma = 100.0;
    void Parts(int row, int column, double& i, double& q) const;
    double Amplitude(int row, int column) const;
    // A complex 16-bit sample (I | Q << 16), the parts rounded and held to int16.
    uint32_t Complex16(int row, int column) const;
    // A detected 16-bit sample: the amplitude rounded and held to uint16.
    uint32_t Amplitude16(int row, int column) const;
};

std::vector<uint8_t> PackBits(const uint8_t* data, size_t n);

}  // namespace safegen
