// Fast geocoding: the sensor model at 5 x 5 nodes over the frame, two quadratic surfaces
// between output and input positions for every pixel.
#include <cmath>
#include <vector>

#include "Interpolation2D.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "maker_core.h"

using namespace maker;

int COrthogen::FastGeocoding(CFileLayer& input, CFileLayer& /*spare*/, CFileLayer& output,
                             CFileLayer& aux, ImgFilesStruct& files, Kadr_Corners_Struct* frame,
                             CMeterInfoBase* meter, CGeoTransform* transform, int mode) {
    if (!frame) return 0;
    const FillValue fill = ReadFillValue(input.GetFileName());
    const int inW = input.Width(), inH = input.Height(), type = input.Type();
    const int W = output.Width(), H = output.Height();
    input.SetFreeReadMode(256, inH);
    HeightRaster demR, auxR;
    PrepareRun(*this, files);
    OpenHeights(*this, nullptr, &aux, frame, &demR, &auxR, files);
    GridConversion conv;
    conv.Prepare(transform, true, false);
    const ImgFrameStruct& f = files.frame;
    const Geocod_Data_Struct& rec = files.record;

    const double m = (H / 2.0 < 10 || W / 2.0 < 10) ? 0 : 10;
    double cc[4], rr[4];
    for (int k = 0; k < 4; ++k) {
        cc[k] = (frame->c[2 * k + 1] - f.left) / f.step2;
        rr[k] = (f.top - frame->c[2 * k]) / f.step1;
        cc[k] += cc[k] < W / 2.0 ? m : -m;
        rr[k] += rr[k] < H / 2.0 ? m : -m;
    }
    Planes planes;
    if (mode == kModePlanes)
        planes = MakePlanes(ReadCorners(input.GetFileName()), inW, inH, f, W, H, true);
    std::vector<double> nodeRow, nodeCol, inPixel, inLine;
    double time = CentreTime(rec);
    for (int r = 0; r < 5; ++r) {
        const double lr = rr[0] + (rr[2] - rr[0]) * r / 4, lc = cc[0] + (cc[2] - cc[0]) * r / 4;
        const double qr = rr[1] + (rr[3] - rr[1]) * r / 4, qc = cc[1] + (cc[3] - cc[1]) * r / 4;
        for (int s = 0; s < 5; ++s) {
            const double row = lr + (qr - lr) * s / 4, col = lc + (qc - lc) * s / 4;
            double pos[2] = {-1, -1};
            bool ok;
            if (mode == kModePlanes) {
                ok = planes.ok;
                pos[1] = planes.col[0] * col + planes.col[1] * row + planes.col[2];
                pos[0] = planes.row[0] * col + planes.row[1] * row + planes.row[2];
            } else {
                double lat = f.top - row * f.step1, lon = f.left + col * f.step2, v;
                while (lon < 0) lon += 2 * kPi;
                double h = rec.target_height;
                if (auxR.Open() && auxR.Sample(lon, lat, &v)) h += 0.001 * v;
                double previous = 91.0;
                ok = SensorPosition(*this, files, EarthPoint(lat, lon, h), m_pr_Geokod90 == 1,
                                    &time, &previous, pos);
            }
            if (!ok || !(pos[1] >= 0 && pos[0] >= 0 && pos[1] <= inW - 1 && pos[0] <= inH - 1))
                continue;
            nodeRow.push_back(row);
            nodeCol.push_back(col);
            inPixel.push_back(pos[1]);
            inLine.push_back(pos[0]);
        }
    }
    const int n = static_cast<int>(nodeRow.size());
    if (n == 0) return 0;
    CLagrangeInterpolation2D px(2, n, nodeRow.data(), nodeCol.data(), inPixel.data());
    CLagrangeInterpolation2D ln(2, n, nodeRow.data(), nodeCol.data(), inLine.data());
    if (!px.GetSuccessFlag() || !ln.GetSuccessFlag()) return 0;

    const bool complex = pixtype::IsComplexType(type);
    std::vector<unsigned char> row(static_cast<size_t>(W) * pixtype::BytesPerPixel(type));
    const double fillRe = fill.has ? fill.value : 0;
    if (meter) meter->SetRange(0, H);
    for (int i = 0; i < H; ++i) {
        if (meter) meter->SetPos(i);
        for (int j = 0; j < W; ++j) {
            double x = px.GetInterpolatedValue(i, j), y = ln.GetInterpolatedValue(i, j);
            double re = fillRe, im = 0;
            if (x >= 0 && y >= 0 && x < inW - 1 && y < inH - 1) {
                if (complex) {
                    COMPLEX_FLOAT64 s{0, 0};
                    input.ReadInterpValue(&s, x, y);
                    re = s.re;
                    im = s.im;
                } else {
                    input.ReadInterpValue(&re, x, y);
                }
                ClampSample(fill, re, im, complex);
            }
            StorePixel(row.data(), j, type, re, im);
        }
        output.WriteRow(row.data(), 0, i, W, 1);
    }
    return WriteOutputTags(files.output.c_str(), MakeOutputTags(files, W, H, conv.t.get(), true));
}
