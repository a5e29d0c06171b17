// Sequential geocoded image makers: one output row after the other, the input read through
// its file layer.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "RDPTagFunctions.h"
#include "maker_core.h"

using namespace maker;

namespace {

// Resamples an input raster onto a geographic output grid, row by row from the top. The four
// makers differ in where pixels go and in small rules selected by Kind, while Sequential::Run does
// the shared work: it finds the input position of each output pixel through the sensor model or a
// pair of planes, interpolates there and hands the finished row to a callback. Run also prepares
// the maker's GridConversion, whose t then goes into the output tags, so tags are built after Run.
// Pixels without a usable position receive the fill value.
enum class Kind { Plain, Buffer, Binary, Ex };

// Borrowed arguments of one maker call. The makers fill it by position in braces, so the field
// order must match theirs.
struct Sequential {
    COrthogen& model;
    Kind kind;
    CFileLayer& input;
    CFileLayer* dem;
    CFileLayer* aux;
    ImgFilesStruct& files;
    Kadr_Corners_Struct* frame;
    CMeterInfoBase* meter;
    CGeoTransform* transform;
    int mode;

    // Pixels of one output row into row (and the elevation row of Make_Image_Ex).
    int Run(int W, int H,
            const std::function<void(int, const unsigned char*, const unsigned char*)>& putRow,
            int heightType, GridConversion& conv);
};

int Sequential::Run(
    int W, int H,
    const std::function<void(int, const unsigned char*, const unsigned char*)>& putRow,
    int heightType, GridConversion& conv) {
    const FillValue fill = ReadFillValue(input.GetFileName());
    const int type = input.Type();
    const bool complex = pixtype::IsComplexType(type);
    const int inW = input.Width(), inH = input.Height();
    input.SetFreeReadMode(256, inH);
    const bool sensor = mode == kModeSensor;
    // Make_Image_Ex needs elevations in plane mode too, for its second output, so heights are
    // opened even when the position does not depend on them.
    const bool heights = sensor || kind == Kind::Ex;
    HeightRaster demR, auxR;
    if (sensor) PrepareRun(model, files);
    if (heights) {
        const int cover = OpenHeights(model, dem, aux, frame, &demR, &auxR, files);
        // For these two kinds a cover of 2 drops the auxiliary heights, and only the elevation
        // raster adds to h.
        if ((kind == Kind::Buffer || kind == Kind::Binary) && cover == 2) auxR = HeightRaster();
    }
    // Make_Image_Ex only resets the source side; the others swap for the per-pixel lookup.
    conv.Prepare(transform, sensor || kind == Kind::Ex, kind != Kind::Ex);
    const bool convert = kind != Kind::Ex;
    Planes planes;
    if (mode == kModePlanes)
        planes = MakePlanes(ReadCorners(input.GetFileName()), inW, inH, files.frame, W, H,
                            conv.gridCode == 1);
    const Geocod_Data_Struct& rec = files.record;
    const ImgFrameStruct& f = files.frame;
    const bool zeroDoppler = kind == Kind::Buffer || model.m_pr_Geokod90 == 1;
    // Handed to SensorPosition by pointer and kept from pixel to pixel and row to row, except for
    // Kind::Buffer, which returns to the start time after each pixel.
    double time = kind == Kind::Buffer ? rec.StartTime() : CentreTime(rec);
    const int bytes = pixtype::BytesPerPixel(type);
    // One buffer serves all rows, so putRow must write or copy its contents before it returns.
    std::vector<unsigned char> row(static_cast<size_t>(W) * bytes);
    std::vector<unsigned char> hrow(
        heightType ? static_cast<size_t>(W) * pixtype::BytesPerPixel(heightType) : 0);
    const double fillRe = fill.has ? fill.value : 0;
    if (meter) meter->SetRange(0, H);
    for (int i = 0; i < H; ++i) {
        if (meter) meter->SetPos(i);
        // Set anew for each row, then carried along it by SensorPosition.
        double previous = 91.0;
        for (int j = 0; j < W; ++j) {
            bool valid = true;
            double elevation = 0, x = -1, y = -1;
            double lat = f.top - i * f.step1, lon = f.left + j * f.step2;
            if (heights) {
                if (convert && !conv.ToLookup(lat, lon)) valid = false;
                if (!convert)
                    while (lon < 0) lon += 2 * kPi;
                // Kind::Binary starts from zero, the others from the record's target height.
                // Raster samples are scaled by 0.001, so a sample of 250 adds 0.25.
                double h = kind == Kind::Binary ? 0 : rec.target_height, v;
                if (valid && auxR.Open() && auxR.Sample(lon, lat, &v)) h += 0.001 * v;
                if (valid && demR.Open()) {
                    // A gap in the elevation raster rejects the pixel, whereas a gap in the
                    // auxiliary raster merely adds nothing. The elevation is kept unscaled for the
                    // height output.
                    if (demR.Sample(lon, lat, &v)) {
                        h += 0.001 * v;
                        elevation = v;
                    } else {
                        valid = false;
                    }
                }
                if (valid && sensor) {
                    double pos[2];
                    if (SensorPosition(model, files, EarthPoint(lat, lon, h), zeroDoppler, &time,
                                       &previous, pos)) {
                        // The position comes back as row first, then column.
                        y = pos[0];
                        x = pos[1];
                    } else {
                        valid = false;
                    }
                    if (kind == Kind::Buffer) time = rec.StartTime();
                }
            }
            if (mode == kModePlanes) {
                if (planes.ok) {
                    // Each plane is linear in output column and row: with coefficients 2, 0, 5
                    // output column 10 reads input column 25.
                    x = planes.col[0] * j + planes.col[1] * i + planes.col[2];
                    y = planes.row[0] * j + planes.row[1] * i + planes.row[2];
                } else {
                    valid = false;
                }
            } else if (!sensor) {
                // A mode that is neither sensor nor planes yields no position, so the whole output
                // becomes fill.
                valid = false;
            }
            if (valid) {
                if (!(std::isfinite(x) && std::isfinite(y))) {
                    valid = false;
                } else {
                    // The two roundings differ just below zero: -0.5 truncates to 0 but floors to
                    // -1.
                    const double r = sensor ? std::trunc(y) : std::floor(y);
                    const double c = sensor ? std::trunc(x) : std::floor(x);
                    const bool fromZero = kind == Kind::Binary || kind == Kind::Buffer;
                    // The upper limits keep one more row and column beyond the position for
                    // interpolation: with 100 rows, 98.9 passes and 99.0 does not. Plain and Ex
                    // also leave out row 0 and column 0.
                    valid = (fromZero ? r >= 0 : r > 0) && r < inH - 1 &&
                            (fromZero ? c >= 0 : c > 0) && c < inW - 1;
                }
            }
            // Rejected pixels keep these values: the fill value, or 0 if the input has none, with
            // a zero imaginary part.
            double re = fillRe, im = 0;
            if (valid) {
                if (kind == Kind::Binary) {
                    input.ReadBinaryInterpValue(&re, x, y);
                    re = fill.Clamp(re);
                } else if (complex) {
                    COMPLEX_FLOAT64 s{0, 0};
                    input.ReadInterpValue(&s, x, y);
                    re = s.re;
                    im = s.im;
                    ClampSample(fill, re, im, true);
                } else {
                    input.ReadInterpValue(&re, x, y);
                    re = fill.Clamp(re);
                }
            }
            StorePixel(row.data(), j, type, re, im);
            // An accepted pixel gets elevation 0 when no elevation raster is open. A rejected one
            // gets the image's fill value here as well.
            if (heightType) StorePixel(hrow.data(), j, heightType, valid ? elevation : fillRe);
        }
        putRow(i, row.data(), heightType ? hrow.data() : nullptr);
    }
    return 1;
}

// Tag 1001 of the input replaces the built one when the input has it.
void input_datum(const char* path, OutputTags& tags) {
    unsigned char d[136];
    if (GetSizeTag(path, 0, kDatumParamTagId) == 136 &&
        GetTag(path, 0, kDatumParamTagId, 136, d) == 1)
        std::memcpy(tags.t1001, d, 136);
}

}  // namespace

int COrthogen::Make_Image(CFileLayer& input, CFileLayer& dem, CFileLayer& output, CFileLayer& aux,
                          ImgFilesStruct& files, Kadr_Corners_Struct* frame, CMeterInfoBase* meter,
                          CGeoTransform* transform, int mode) {
    Sequential s{*this, Kind::Plain, input, &dem, &aux, files, frame, meter, transform, mode};
    GridConversion conv;
    const int W = output.Width(), H = output.Height();
    // The output layer's size sets the grid. WriteRow takes a non-const pointer, hence the cast.
    s.Run(
        W, H,
        [&](int i, const unsigned char* row, const unsigned char*) {
            output.WriteRow(const_cast<BYTE*>(row), 0, i, W, 1);
        },
        0, conv);
    // Must follow Run, which prepares conv. The input's datum tag is taken over only when the
    // caller supplied a transform.
    OutputTags tags = MakeOutputTags(files, W, H, conv.t.get(), false);
    if (transform) input_datum(input.GetFileName(), tags);
    return WriteOutputTags(files.output.c_str(), tags);
}

// Writes pixels to memory in the input's pixel type, while the tags still go to files.output. The
// buffer must hold height rows of stride bytes without padding: at 1000 pixels of 4 bytes, row 2
// starts at byte 8000.
int COrthogen::Make_Image(int width, int height, void* buffer, CFileLayer& input, CFileLayer& dem,
                          CFileLayer& aux, ImgFilesStruct& files, Kadr_Corners_Struct* frame,
                          CMeterInfoBase* meter, CGeoTransform* transform, int mode) {
    if (!buffer || width <= 0 || height <= 0) return 0;
    Sequential s{*this, Kind::Buffer, input, &dem, &aux, files, frame, meter, transform, mode};
    GridConversion conv;
    const size_t stride = static_cast<size_t>(width) * pixtype::BytesPerPixel(input.Type());
    s.Run(
        width, height,
        [&](int i, const unsigned char* row, const unsigned char*) {
            std::memcpy(static_cast<unsigned char*>(buffer) + i * stride, row, stride);
        },
        0, conv);
    return WriteOutputTags(files.output.c_str(),
                           MakeOutputTags(files, width, height, conv.t.get(), false));
}

int COrthogen::Make_BinaryImage(CFileLayer& input, CFileLayer& dem, CFileLayer& output,
                                CFileLayer& aux, ImgFilesStruct& files, Kadr_Corners_Struct* frame,
                                CMeterInfoBase* meter, CGeoTransform* transform, int mode) {
    Sequential s{*this, Kind::Binary, input, &dem, &aux, files, frame, meter, transform, mode};
    GridConversion conv;
    const int W = output.Width(), H = output.Height();
    s.Run(
        W, H,
        [&](int i, const unsigned char* row, const unsigned char*) {
            output.WriteRow(const_cast<BYTE*>(row), 0, i, W, 1);
        },
        0, conv);
    // The result reports the tags alone; Run's own return value is not consulted.
    return WriteOutputTags(files.output.c_str(), MakeOutputTags(files, W, H, conv.t.get(), false));
}

int COrthogen::Make_Image_Ex(CFileLayer& input, CFileLayer& dem, CFileLayer& output,
                             CFileLayer& heightOutput, CFileLayer& aux, ImgFilesStruct& files,
                             Kadr_Corners_Struct* frame, CMeterInfoBase* meter,
                             CGeoTransform* transform, int mode) {
    Sequential s{*this, Kind::Ex, input, &dem, &aux, files, frame, meter, transform, mode};
    GridConversion conv;
    const int W = output.Width(), H = output.Height();
    // A closed height layer is allowed: type 0 then tells Run to build no height row, and the
    // callback receives null.
    const bool withHeights = heightOutput.IsOpen() != 0;
    s.Run(
        W, H,
        [&](int i, const unsigned char* row, const unsigned char* hrow) {
            output.WriteRow(const_cast<BYTE*>(row), 0, i, W, 1);
            if (hrow) heightOutput.WriteRow(const_cast<BYTE*>(hrow), 0, i, W, 1);
        },
        withHeights ? heightOutput.Type() : 0, conv);
    const OutputTags tags = MakeOutputTags(files, W, H, conv.t.get(), true);
    // With a caller's transform, with1000 is false for both outputs.
    const bool with1000 = transform == nullptr;
    if (!WriteOutputTags(files.output.c_str(), tags, with1000)) return 0;
    // Both files get the same tags. If this second write fails the result is 0, although the image
    // and its tags are already written.
    if (withHeights && !WriteOutputTags(heightOutput.GetFileName(), tags, with1000)) return 0;
    return 1;
}
