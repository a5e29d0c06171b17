// Conversion of a Capella unit: the GeoTIFF with extended JSON route and the SICD-in-NITF
// route, each writing the raster and then its tags.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "BXMLElement.h"
#include "CapellaProduct.h"
#include "GeocodData.h"
#include "ImportRecords.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "Orthogen.h"
#include "ResourceStrings.h"
#include "TIFFImpExp.h"
#include "plat/file_checks.h"
#include "plat/status.h"

namespace capella {

using nlohmann::json;

namespace {

constexpr double kPi = 3.141592653589793;

ConvertResult Failed(const std::string& why) {
    ConvertResult r;
    r.message = why;
    return r;
}

void StartProgress(CMeterInfoBase* p, int range) {
    if (!p) return;
    p->SetPos(0);
    p->SetRange(0, range);
    CString text = GetResourceString(kIdProgressText);
    p->SetText(text.IsEmpty() ? "Export Capella data to RDP" : static_cast<const char*>(text));
}

// Writes the raster; false (and no file) when the writer fails.
bool WriteRaster(CMemoryMapRDP& raster, const std::string& path, CMeterInfoBase* p) {
    const int rc = raster.iWriteRDP(path.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr, p);
    if (rc != 0) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

void WriteFrameTags(const std::string& path, const Window& s, int type) {
    importrec::WriteImageTag(path, static_cast<int>(s.w), static_cast<int>(s.h), type);
    importrec::WriteWindowTag(path, static_cast<int>(s.w), static_cast<int>(s.h), static_cast<int>(s.x),
                              static_cast<int>(s.y));
    importrec::WriteTransformTag(path, static_cast<double>(s.x), static_cast<double>(s.y));
    importrec::WriteDatumTag(path, 6378.137, 298.2572201434322);
}

void FillSubset(Geocod_Data_Struct& g, bool whole, const Window& s) {
    g.flag_image_subset = whole ? 1 : 0;
    g.subset_range_start = static_cast<double>(s.x);
    g.subset_range_end = static_cast<double>(s.x + s.w - 1);
    g.subset_azimuth_start = static_cast<double>(s.y);
    g.subset_azimuth_end = static_cast<double>(s.y + s.h - 1);
}

importrec::CommonParamsTag CommonParams(const Geocod_Data_Struct& g, double lineSpacingM, double pixelSpacingM) {
    importrec::CommonParamsTag c;
    c.rng_samp_rate = g.sampling_rate;
    c.wave_len = g.wave_length;
    c.pixel_time_dir = g.time_dir_pixels;
    c.line_time_dir = g.time_dir_lines;
    c.prf = g.line_rate;
    c.num_state_vectors = g.num_orbit_points;
    c.line_spacing = lineSpacingM;
    c.pixel_spacing = pixelSpacingM;
    return c;
}

// Corners of the whole frame by the sensor model; false when a corner has no ground point.
bool FrameCorners(Geocod_Data_Struct rec, importrec::GeoCoordTag& out) {
    COrthogen model;
    model.InitLagrange(0, rec);
    const double lines = rec.num_lines, pixels = rec.num_samples;
    const double at[4][2] = {{0, 0}, {0, pixels}, {lines, 0}, {lines, pixels}};
    for (int i = 0; i < 4; ++i) {
        double t = model.time_line(at[i][0], &rec);
        fVector v = model.m_kepleria.Lagrange(&t, 7);
        double m[3][3];
        CKepleria::matr_bariz(v, m);
        const double r = model.data_Rsl(at[i][1], &rec);
        Geopoint g = model.Process_Geocoding(&rec, r, v, m, rec.target_height, 90.0);
        if (g.kind < 0) return false;
        g.CalcGeodetic();
        double lon = g.longitude;
        if (lon > kPi) lon -= 2 * kPi;
        out.corner[2 * i] = g.latitude * 180.0 / kPi;
        out.corner[2 * i + 1] = lon * 180.0 / kPi;
        if (!std::isfinite(out.corner[2 * i]) || !std::isfinite(out.corner[2 * i + 1])) return false;
    }
    return true;
}

// ---- JSON route -----------------------------------------------------------------------

// Geocoding record of a SLC product from the JSON timing and orbit; throws json::exception
// for a missing or mistyped value and std::runtime_error for an unusable one.
Geocod_Data_Struct JsonGeocoding(const json& j, int64_t columns, int64_t rows, bool whole, const Window& s) {
    const json& geo = JsonAt(j, {"collect", "image", "image_geometry"});
    const double dlt = geo.at("delta_line_time").get<double>();
    const double drs = geo.at("delta_range_sample").get<double>();
    const double rtfs = geo.at("range_to_first_sample").get<double>();
    const importrec::DaySeconds first = importrec::ParseDateTime(geo.at("first_line_time").get<std::string>());
    const double rowSpacing = JsonAt(j, {"collect", "image", "pixel_spacing_row"}).get<double>();
    const double cf = JsonAt(j, {"collect", "radar", "center_frequency"}).get<double>();
    const std::string pointing = JsonAt(j, {"collect", "radar", "pointing"}).get<std::string>();
    const json& vectors = JsonAt(j, {"collect", "state", "state_vectors"});
    if (dlt <= 0 || drs <= 0 || cf <= 0) throw std::runtime_error("the line time, range sample or frequency is not positive");
    if (!vectors.is_array() || vectors.size() < 6) throw std::runtime_error("fewer than six state vectors");

    Geocod_Data_Struct g;
    g.image_start_day = first.day;
    g.image_start_sec = first.seconds;
    g.image_duration = static_cast<double>(rows - 1) * dlt;
    g.Gr_angle = 0;
    g.line_rate = 1.0 / dlt;
    g.sampling_rate = kLightSpeedKmS / (2.0 * drs / 1000.0);
    g.sensor_look_side = pointing == "left" ? 1.0 : -1.0;
    g.wave_length = kLightSpeedKmS * 1000 / cf;
    g.dopler_angle = 1.5707963267948966;
    g.num_samples = static_cast<int32_t>(columns);
    g.num_lines = static_cast<int32_t>(rows);
    g.range_line_spacing = rowSpacing / 1000.0;
    g.range_pixel_spacing = drs / 1000.0;
    g.near_slant_range = rtfs / 1000.0;
    g.flag_gnd_projection = 0;
    g.time_dir_pixels = 1;
    g.time_dir_lines = 1;
    FillSubset(g, whole, s);

    // The first vector whose second of day passes the first line's, and the five after it
    // (the last six when fewer remain).
    size_t k = 0;
    while (k < vectors.size() &&
           !(importrec::ParseDateTime(vectors[k].at("time").get<std::string>()).seconds > first.seconds))
        ++k;
    if (k == vectors.size()) k = 0;
    k = std::min(k, vectors.size() - 6);
    fVector* slots[6] = {&g.st1_efemerid, &g.st2_efemerid, &g.st3_efemerid,
                         &g.st4_efemerid, &g.st5_efemerid, &g.st6_efemerid};
    for (int i = 0; i < 6; ++i) {
        const json& e = vectors[k + static_cast<size_t>(i)];
        const json& pos = e.at("position");
        const json& vel = e.at("velocity");
        const importrec::DaySeconds t = importrec::ParseDateTime(e.at("time").get<std::string>());
        fVector& v = *slots[i];
        v.x = pos.at(0).get<double>() / 1000.0;
        v.y = pos.at(1).get<double>() / 1000.0;
        v.z = pos.at(2).get<double>() / 1000.0;
        v.vx = vel.at(0).get<double>() / 1000.0;
        v.vy = vel.at(1).get<double>() / 1000.0;
        v.vz = vel.at(2).get<double>() / 1000.0;
        v.day = t.day;
        v.time = t.Absolute();
        v.drag = 0;
    }
    const importrec::DaySeconds v0 = importrec::ParseDateTime(vectors[k].at("time").get<std::string>());
    g.orbit_start_day = v0.day;
    g.orbit_start_sec = v0.seconds;
    g.time_interval_orbit_point = g.st2_efemerid.time - g.st1_efemerid.time;
    g.time_interval_orbit_point_org = g.time_interval_orbit_point;
    g.flag_origin = 0;
    g.num_orbit_points = static_cast<int32_t>(vectors.size());
    g.semimajor = 6378.137;
    g.semiminor = 6356.752314;
    g.target_height = 0;
    g.coord_sistem = 0;
    return g;
}

// Magnitude of pixel i of a row of the given type; false for a type without one.
bool Magnitude(const void* row, int type, int64_t i, double& out) {
    switch (type) {
        case 1: out = static_cast<const uint8_t*>(row)[i]; return true;
        case 3: out = static_cast<const uint16_t*>(row)[i]; return true;
        case 4: out = std::abs(double(static_cast<const int16_t*>(row)[i])); return true;
        case 7: out = std::abs(double(static_cast<const float*>(row)[i])); return true;
        case 9: {
            const float* p = static_cast<const float*>(row) + 2 * i;
            out = std::hypot(double(p[0]), double(p[1]));
            return true;
        }
        case 14: {
            const int16_t* p = static_cast<const int16_t*>(row) + 2 * i;
            out = std::hypot(double(p[0]), double(p[1]));
            return true;
        }
        default: return false;
    }
}

ConvertResult ConvertJson(const CapellaMetadata& meta, const UnitRecipe& unit, Window win, CMeterInfoBase* p) {
    const json& j = meta.json;
    const int64_t columns = JsonInt64(JsonAt(j, {"collect", "image", "columns"}));
    const int64_t rows = JsonInt64(JsonAt(j, {"collect", "image", "rows"}));
    const std::string productType = JsonAt(j, {"product_type"}).get<std::string>();
    const std::string dataType = JsonAt(j, {"collect", "image", "data_type"}).get<std::string>();
    const double scale = JsonAt(j, {"collect", "image", "scale_factor"}).get<double>();
    if (columns <= 0 || rows <= 0 || columns > 0x7fffffff || rows > 0x7fffffff)
        return Failed("the image size in the metadata is not usable");
    const bool whole = win.w == 0 && win.h == 0;
    Window s = whole ? Window{0, 0, columns, rows} : win;
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > columns || s.y + s.h > rows)
        return Failed("the window does not lie inside the image");
    // Beta nought to sigma nought: sigma = beta sin(incidence), the incidence of the scene
    // centre for the whole frame.
    double sinIncidence = 1;
    if (unit.kind == "sigma_from_beta")
        sinIncidence = std::sin(JsonAt(j, {"collect", "image", "center_pixel", "incidence_angle"}).get<double>() * kPi / 180.0);
    if (!(sinIncidence > 0)) return Failed("the incidence angle of the scene centre is not usable");

    ConvertResult r;
    const bool slc = productType == "SLC";
    Geocod_Data_Struct geo;
    bool geoOk = false;
    if (slc) {
        try {
            geo = JsonGeocoding(j, columns, rows, whole, s);
            geoOk = true;
        } catch (const std::exception& e) {
            r.message = std::string("geocoding tags left out: ") + e.what();
        }
    }

    StartProgress(p, static_cast<int>(s.h));
    CMemoryMapRDP image;
    const Subset subset{s.x, s.y, s.w, s.h};
    TIFFImpExp_new().GetImage(unit.imagePath.c_str(), &image, p, &subset, 0);
    if (!image.ppGetData() || image.i64GetW() != s.w || image.i64GetH() != s.h)
        return Failed("the image cannot be read: " + unit.imagePath);
    int type = image.iGetType();
    if (unit.kind == "image") {
        if (!WriteRaster(image, unit.file, p)) return Failed("the output file cannot be written: " + unit.file);
    } else {
        CMemoryMapRDP out;
        if (!out.bCreateDataOfType(s.w, s.h, 7, 5)) return Failed("no memory for the calibrated image");
        StartProgress(p, static_cast<int>(s.h));
        const double extra = unit.kind == "sigma_from_beta" ? 10.0 * std::log10(sinIncidence) : 0.0;
        for (int64_t y = 0; y < s.h; ++y) {
            const void* in = image.pGetRow(y);
            float* o = static_cast<float*>(out.pGetRow(y));
            for (int64_t x = 0; x < s.w; ++x) {
                double m = 0;
                if (!Magnitude(in, type, x, m)) return Failed("the image samples have no magnitude");
                o[x] = m > 0 ? static_cast<float>(20.0 * std::log10(m * scale) + extra) : 0.0f;
            }
            if (p) p->StepIt();
        }
        image.deleteData();
        type = 7;
        if (!WriteRaster(out, unit.file, p)) return Failed("the output file cannot be written: " + unit.file);
    }
    if (p) p->SetPos(0);

    const std::string& path = unit.file;
    WriteFrameTags(path, s, type);
    if (slc) {
        importrec::WriteProjectionTag(path, false, 0, 0);
        if (geoOk) {
            GeocodingTag tag;
            tag.data = geo;
            importrec::WriteRecord(path, importrec::kTagGeocoding, &tag, sizeof tag);
            const importrec::CommonParamsTag c =
                CommonParams(geo, geo.range_line_spacing * 1000.0, geo.range_pixel_spacing * 1000.0);
            importrec::WriteRecord(path, importrec::kTagCommonParams, &c, sizeof c);
            importrec::GeoCoordTag corners;
            if (FrameCorners(geo, corners))
                importrec::WriteRecord(path, importrec::kTagFrameCorners, &corners, sizeof corners);
            else
                r.skippedTags.push_back(importrec::kTagFrameCorners);
        } else {
            r.skippedTags = {importrec::kTagGeocoding, importrec::kTagCommonParams, importrec::kTagFrameCorners};
        }
    }
    const auto pt = slc ? importrec::MakeProductType("Capella", "1A", "SLC")
                        : importrec::MakeProductType("Capella", "2B", "GEO");
    importrec::WriteRecord(path, importrec::kTagProductType, &pt, sizeof pt);
    r.status = kConvertDone;
    return r;
}

// ---- SICD route -----------------------------------------------------------------------

double Poly(const double c[6], double t) {
    return c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * (c[4] + t * c[5]))));
}

// Spacing of the six sampled state vectors, s.
constexpr double kVectorStep = 0.01;

ConvertResult ConvertSicd(const CapellaMetadata& meta, const UnitRecipe& unit, Window win, CMeterInfoBase* p) {
    const SicdDocument& d = meta.sicd;
    const int64_t R = SicdInt64(d, "ImageData.NumRows");
    const int64_t C = SicdInt64(d, "ImageData.NumCols");
    if (R <= 0 || C <= 0 || R > 0x7fffffff || C > 0x7fffffff) return Failed("the SICD image size is not usable");
    const int type = SicdText(d, "ImageData.PixelType") == "RE16I_IM16I" ? 14 : 9;
    const int b = type == 14 ? 4 : 8;
    const bool right = SicdText(d, "SCPCOA.SideOfTrack") == "R";
    if (d.layout.images.size() != 1) return Failed("the NITF file holds no single image");
    const NitfSegment& seg = d.layout.images[0];
    // R, C < 2^31 and b <= 8: the product fits in 64 bits.
    const uint64_t need = static_cast<uint64_t>(R) * static_cast<uint64_t>(C) * static_cast<uint64_t>(b);
    if (seg.length < need) return Failed("the NITF image segment is shorter than the SICD image");
    if ((d.layout.rows && d.layout.rows != uint64_t(R)) || (d.layout.columns && d.layout.columns != uint64_t(C)))
        return Failed("the NITF image size differs from the SICD image size");

    const bool whole = win.w == 0 && win.h == 0;
    const Window s = whole ? Window{0, 0, R, C} : win;
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > R || s.y + s.h > C)
        return Failed("the window does not lie inside the image");

    StartProgress(p, static_cast<int>(s.w));
    CMemoryMapRDP out;
    if (!out.bCreateDataOfType(s.w, s.h, type, 5)) return Failed("no memory for the image");
    plat::InputFile in;
    if (in.Open(d.path) != plat::kOk) return Failed("the NITF file cannot be opened");
    // Raster pixel j is SICD row x + j; raster line k is SICD column y + k, or, left-looking,
    // C - 1 - (y + k). One run of columns is read per SICD row.
    const int64_t c0 = right ? s.y : C - s.y - s.h;
    std::vector<uint8_t> run(static_cast<size_t>(s.h) * b);
    const int half = b / 2;
    for (int64_t j = 0; j < s.w; ++j) {
        const uint64_t at = seg.offset + (static_cast<uint64_t>(s.x + j) * C + c0) * b;
        if (in.ReadAt(static_cast<int64_t>(at), run.data(), run.size()) != static_cast<int64_t>(run.size()))
            return Failed("the SICD image cannot be read");
        for (int64_t k = 0; k < s.h; ++k) {
            const int64_t col = right ? s.y + k : C - 1 - (s.y + k);
            const uint8_t* src = run.data() + (col - c0) * b;
            uint8_t* dst = static_cast<uint8_t*>(out.pGetRow(k)) + j * b;
            for (int part = 0; part < 2; ++part)
                for (int i = 0; i < half; ++i) dst[part * half + i] = src[part * half + half - 1 - i];
        }
        if (p) p->StepIt();
    }
    in.Close();
    if (!WriteRaster(out, unit.file, p)) return Failed("the output file cannot be written: " + unit.file);
    out.deleteData();
    if (p) p->SetPos(0);

    ConvertResult r;
    const std::string& path = unit.file;
    WriteFrameTags(path, s, type);
    importrec::WriteProjectionTag(path, false, 0, 0);
    // Corners of the raster: left up is the first SICD row at the raster's first line.
    const int order[4] = {right ? 0 : 1, right ? 3 : 2, right ? 1 : 0, right ? 2 : 3};
    importrec::GeoCoordTag corners;
    for (int i = 0; i < 4; ++i) {
        const std::string icp = "GeoData.ImageCorners.ICP[" + std::to_string(order[i]) + "]";
        corners.corner[2 * i] = SicdDouble(d, icp + ".Lat");
        corners.corner[2 * i + 1] = SicdDouble(d, icp + ".Lon");
    }
    importrec::WriteRecord(path, importrec::kTagFrameCorners, &corners, sizeof corners);

    const double F = SicdDouble(d, "Timeline.IPP.Set.IPPPoly.Coef[1]");
    const double rowSS = SicdDouble(d, "Grid.Row.SS");
    const double colSS = SicdDouble(d, "Grid.Col.SS");
    const double freq = SicdDouble(d, "RMA.INCA.FreqZero");
    if (F > 0 && rowSS > 0 && freq > 0) {
        const importrec::DaySeconds start = importrec::ParseDateTime(SicdText(d, "Timeline.CollectStart"));
        // The scene centre point's row and column within this image, from its global index.
        int64_t scpRow = R / 2, scpCol = (C - 1) / 2;
        if (!SicdText(d, "ImageData.SCPPixel.Row").empty() && !SicdText(d, "ImageData.SCPPixel.Col").empty()) {
            scpRow = SicdInt64(d, "ImageData.SCPPixel.Row") - SicdInt64(d, "ImageData.FirstRow");
            scpCol = SicdInt64(d, "ImageData.SCPPixel.Col") - SicdInt64(d, "ImageData.FirstCol");
        }
        const double t0 = SicdDouble(d, "SCPCOA.SCPTime") - static_cast<double>(scpCol) / F;
        double cx[6], cy[6], cz[6];
        for (int n = 0; n < 6; ++n) {
            const std::string k = ".Coef[" + std::to_string(n) + "]";
            cx[n] = SicdDouble(d, "Position.ARPPoly.X" + k);
            cy[n] = SicdDouble(d, "Position.ARPPoly.Y" + k);
            cz[n] = SicdDouble(d, "Position.ARPPoly.Z" + k);
        }
        GeocodingTag tag;
        Geocod_Data_Struct& g = tag.data;
        g.image_start_day = start.day;
        g.image_start_sec = start.seconds + t0;
        g.image_duration = static_cast<double>(C - 1) / F;
        g.Gr_angle = 0;
        g.line_rate = F;
        g.sampling_rate = kLightSpeedKmS / (2.0 * rowSS / 1000.0);
        g.sensor_look_side = SicdText(d, "SCPCOA.SideOfTrack") == "L" ? 1.0 : -1.0;
        g.wave_length = kLightSpeedKmS * 1000 / freq;
        g.dopler_angle = 1.5707963267948966;
        g.num_samples = static_cast<int32_t>(R);
        g.num_lines = static_cast<int32_t>(C);
        g.range_line_spacing = colSS / 1000.0;
        g.range_pixel_spacing = rowSS / 1000.0;
        g.near_slant_range = SicdDouble(d, "SCPCOA.SlantRange") / 1000.0 - static_cast<double>(scpRow) * rowSS / 1000.0;
        g.flag_gnd_projection = 0;
        g.time_dir_pixels = 1;
        g.time_dir_lines = 1;
        FillSubset(g, whole, s);
        g.orbit_start_day = start.day;
        g.orbit_start_sec = start.seconds + t0;
        g.time_interval_orbit_point = kVectorStep;
        g.time_interval_orbit_point_org = kVectorStep;
        g.num_orbit_points = 6;
        fVector* slots[6] = {&g.st1_efemerid, &g.st2_efemerid, &g.st3_efemerid,
                             &g.st4_efemerid, &g.st5_efemerid, &g.st6_efemerid};
        for (int k = 0; k < 6; ++k) {
            const double tau = t0 + kVectorStep * k;
            fVector& v = *slots[k];
            v.x = Poly(cx, tau) / 1000.0;
            v.y = Poly(cy, tau) / 1000.0;
            v.z = Poly(cz, tau) / 1000.0;
            v.vx = (Poly(cx, tau + kVectorStep) - Poly(cx, tau)) / 1000.0 / kVectorStep;
            v.vy = (Poly(cy, tau + kVectorStep) - Poly(cy, tau)) / 1000.0 / kVectorStep;
            v.vz = (Poly(cz, tau + kVectorStep) - Poly(cz, tau)) / 1000.0 / kVectorStep;
            v.day = start.day;
            v.time = (start.day - 1) * 86400.0 + start.seconds + tau;
            v.drag = 0;
        }
        g.semimajor = 6378.137;
        g.semiminor = 6356.752314;
        g.target_height = 0;
        g.coord_sistem = 0;
        importrec::WriteRecord(path, importrec::kTagGeocoding, &tag, sizeof tag);
        const importrec::CommonParamsTag c = CommonParams(g, colSS, rowSS);
        importrec::WriteRecord(path, importrec::kTagCommonParams, &c, sizeof c);
    } else {
        r.skippedTags = {importrec::kTagGeocoding, importrec::kTagCommonParams};
        r.message = "geocoding tags left out: the pulse rate, sample spacing or frequency is missing";
    }
    const auto pt = importrec::MakeProductType("Capella", "1A", "SLC");
    importrec::WriteRecord(path, importrec::kTagProductType, &pt, sizeof pt);
    r.status = kConvertDone;
    return r;
}

}  // namespace

ConvertResult Convert(const CapellaMetadata& meta, const UnitRecipe& unit, Window window, CMeterInfoBase* progress) {
    try {
        return meta.is_json ? ConvertJson(meta, unit, window, progress) : ConvertSicd(meta, unit, window, progress);
    } catch (CException* e) {
        CRDPExcept* rdp = dynamic_cast<CRDPExcept*>(e);
        const bool cancel = rdp && rdp->IsCancel();
        e->Delete();
        // Whatever the writer left of the file goes with the cancelled unit.
        std::error_code ec;
        std::filesystem::remove(unit.file, ec);
        ConvertResult r;
        r.status = cancel ? kConvertCancelled : kConvertFailed;
        if (!cancel) r.message = "the conversion failed";
        return r;
    } catch (const json::exception& e) {
        return Failed(std::string("JSON: ") + e.what());
    } catch (const std::exception& e) {
        return Failed(e.what());
    }
}

}  // namespace capella
