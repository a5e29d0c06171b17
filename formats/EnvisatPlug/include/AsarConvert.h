#pragma once
// The conversion of one measurement data set (MDS1 or MDS2) of an ASAR N1 product into
// internal raster files: the source samples as stored (host byte order), and sigma nought
// and gamma nought in float32, linear or in dB, calibrated by the factor K of the
// calibration choices (a factor of 0 divides by 1).
//
// The window is the view record's iLeft, iTop, iWidth, iHeight (0 width or height: to the
// image's edge); the pixel type is always the product's own. Before any output is created
// the window must lie inside the image and inside a record (17-byte header, then the
// samples), and every record of the window inside the file; otherwise a message names the
// fault and nothing is written. Sigma and gamma need the geolocation grid (a usable one:
// granules of at least one line, tie points in increasing columns): without it they are not
// written, with a message. Every file written carries the georeference tags (1000, 1001,
// 302, 303, 308, 309 when the product allows, 321 when the granules' lines add up to the
// data set's records, 307).
//
// Output names: P itself (one MDS) or P with "(HH)" (two MDS, letters 0 and 2 of the
// MDSn_TX_RX_POLAR value, any character but a letter or digit becoming '_') for the source
// image, with "(sigma)" / "(HH_sigma)" and "(gamma)" / "(HH_gamma)" for the others, each
// mark inserted before the file name's extension (at the end when it has none).
//
// A cancelled progress (CRDPExcept) or any other exception of the windowing library's family
// removes every file of the call. The answer is the number of files written.
#include <cstdint>
#include <string>
#include <vector>

#include "EnvisatRecords.h"

struct CreateViewStruct;
class CMeterInfoBase;

namespace envisat {

// What the calibration page chose (module-wide; see NoughtPage.h). Without the page ever
// shown the source image alone is written.
struct NoughtChoices {
    int source = 1;
    int sigma = 0;
    int gamma = 0;
    int linear = 0;  // 1 linear, 0 dB
    float factor[2] = {0, 0};
    std::string externalPath;  // the external calibration file last chosen
};
NoughtChoices& ModuleNoughtChoices();

struct OutputNames {
    std::string source, sigma, gamma;
};
OutputNames MakeOutputNames(const std::string& path, int mdsCount, const std::string& polar);
// path with mark inserted before the file name's extension.
std::string InsertMark(const std::string& path, const std::string& mark);

// The incidence angles of the geolocation grid: R = granules + 1 rows at the first lines of
// the granules and the last line of the last granule, 11 columns at the tie points of the
// last granule. Linear between rows and between columns, extended linearly past the ends.
class IncidenceGrid {
public:
    // The columns x0 + i * span / n of a window, i = 0 .. n - 1, placed once among the tie
    // points: each one's interval and its fraction of it, the intervals in runs.
    struct Placement {
        std::vector<double> fraction;
        int start[kTiePoints] = {};  // first column of interval k (start[k] .. start[k+1]-1)
    };

    // False when the grid cannot interpolate (no granule, a granule of 0 lines, tie points
    // not in increasing columns).
    bool Build(const std::vector<GeoGranule>& granules);
    // out[i] = angle (degrees) of line y at column x0 + i * span / n.
    void InterpolateRow(float* out, int n, float x0, float y, float span) const;
    // The same angles of every line from the columns placed once: equal bit for bit.
    Placement PlaceColumns(int n, float x0, float span) const;
    void InterpolateRow(float* out, const Placement& columns, float y) const;

    const std::vector<double>& RowLines() const { return m_rowLine; }
    const std::vector<double>& Columns() const { return m_column; }

private:
    // The tie-point values of line y, interpolated between its two grid rows.
    void LineValues(float y, double* values) const;

    std::vector<double> m_rowLine;  // image line of each row
    std::vector<double> m_column;   // 0-based column of each tie point
    std::vector<float> m_values;    // rows x 11
};

// Power of a sample: the square of a real sample, re^2 + im^2 of a complex one.
void SamplePower(const uint8_t* samples, int pixelType, int count, float* power);
// sin(a) P / K and sin(a) P / cos(a) / K; dB: 10 log10 of every value but 0.
float SigmaNought(float power, float angleDegrees, float k, bool linear);
float GammaNought(float power, float angleDegrees, float k, bool linear);
// Both of n samples at once; a null output is not made.
void CalibrateRow(const float* power, const float* angleDegrees, int n, float k, bool linear,
                  float* sigma, float* gamma);
// The same in two steps, for a row whose angles serve both: the sine and cosine of each
// angle (a null cosine is not made), then sigma and gamma from them (gamma needs cosine).
void IncidenceTrig(const float* angleDegrees, int n, float* sine, float* cosine);
void CalibrateTrigRow(const float* power, const float* sine, const float* cosine, int n, float k,
                      bool linear, float* sigma, float* gamma);

// The UTM zone of a longitude in 1e-6 degree, 1..60.
int UtmZoneOfMicroDegrees(int64_t microDegrees);

// The number of files written (0 when nothing was).
int AsarToRdp(const char* outputPath, const char* inputPath, int n, const CreateViewStruct* view,
              const NoughtChoices& choices, CMeterInfoBase* progress);

}  // namespace envisat
