// One unit of an HDF5 product into an internal raster file: the dataset window row by row
// through a file layer, then (image units) the metadata tags.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "FileLayer.h"
#include "GeocodData.h"
#include "ImportRecords.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "hdf5_internal.h"
#include "hdf5_reader.h"

namespace h5prod {

namespace {

// Closes a written layer; false when finishing failed (the layer then removes itself).
// Cancellation during the close is passed on.
bool CloseLayer(CFileLayer& layer) {
    try {
        layer.Close();
        return true;
    } catch (CRDPExcept* e) {
        if (e->IsCancel()) throw;
        e->Delete();
        return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

}  // namespace

bool Describe(const H5::H5File& file, const UnitRecipe& unit, DatasetInfo& info, std::string& why) {
    try {
        H5::Group g;
        if (!OpenGroup(file, unit.layerGroup, g)) {
            why = "the layer group " + unit.layerGroup + " is missing";
            return false;
        }
        if (!g.nameExists(unit.dataset) || g.childObjType(unit.dataset) != H5O_TYPE_DATASET) {
            why = "the dataset " + unit.layerGroup + "/" + unit.dataset + " is missing";
            return false;
        }
        const H5::DataSet ds = g.openDataSet(unit.dataset);
        const H5::DataSpace s = ds.getSpace();
        const int rank = s.getSimpleExtentNdims();
        if (rank != 2 && rank != 3) {
            why = "the dataset is neither rank 2 nor rank 3";
            return false;
        }
        hsize_t dims[3] = {0, 0, 0};
        s.getSimpleExtentDims(dims);
        if (dims[0] == 0 || dims[1] == 0 || dims[0] > 0x7fffffff || dims[1] > 0x7fffffff ||
            (rank == 3 && dims[2] != 2)) {
            why = "the dataset has unusable dimensions";
            return false;
        }
        const H5::DataType t = ds.getDataType();
        const H5T_class_t c = t.getClass();
        bool sign = false;
        if (c == H5T_INTEGER) sign = ds.getIntType().getSign() != H5T_SGN_NONE;
        info.type = PixelTypeOf(c == H5T_INTEGER, c == H5T_FLOAT, sign, t.getSize(), rank == 3);
        if (!info.type) {
            why = "samples of " + std::to_string(t.getSize()) + " bytes of this kind cannot be imported";
            return false;
        }
        info.rows = dims[0];
        info.columns = dims[1];
        return true;
    } catch (const H5::Exception& e) {
        why = "HDF5: " + e.getDetailMsg();
        return false;
    }
}

// ---- metadata tags ------------------------------------------------------------------

namespace {

struct Metadata {
    H5::Group root;
    H5::DataSet image;
    DatasetInfo info;
    Window win;
};

bool TextIs(const H5::H5Object& o, const char* name, const char* value) {
    std::string t;
    return AttributeText(o, name, t) && t == value;
}

bool WriteProjectionAndCorners(const Metadata& m, const std::string& path, ConvertResult& r) {
    const bool utm = TextIs(m.root, "Projection ID", "UTM");
    int hemisphere = 1, zone = 0;
    bool projectionOk = true;
    if (utm) {
        std::vector<double> fen;
        hemisphere = ReadDoubles(m.root, "Map Projection False East-North", fen) && fen.size() >= 2 &&
                             fen[1] == 0
                         ? 1
                         : -1;
        int32_t z = 0;
        projectionOk = ReadInt32(m.root, "Map Projection Zone", z);
        zone = z;
    }
    if (projectionOk)
        importrec::WriteProjectionTag(path, utm, hemisphere, zone);
    else
        r.skippedTags.push_back(importrec::kTagProjection);

    double a = 0, b = 0;
    if (ReadDouble(m.root, "Ellipsoid Semimajor Axis", a) &&
        ReadDouble(m.root, "Ellipsoid Semiminor Axis", b) && a > b && b > 0) {
        importrec::WriteDatumTag(path, a / 1000.0, a / (a - b));
    } else {
        r.skippedTags.push_back(importrec::kTagDatum);
    }

    static const char* const kEN[4] = {"Top Left East-North", "Top Right East-North",
                                       "Bottom Left East-North", "Bottom Right East-North"};
    static const char* const kGeo[4] = {"Top Left Geodetic Coordinates", "Top Right Geodetic Coordinates",
                                        "Bottom Left Geodetic Coordinates",
                                        "Bottom Right Geodetic Coordinates"};
    importrec::GeoCoordTag corners;
    for (int i = 0; i < 4; ++i) {
        std::vector<double> v;
        const bool ok = ReadDoubles(m.image, utm ? kEN[i] : kGeo[i], v) && v.size() >= (utm ? 2u : 3u);
        if (!ok) {
            r.skippedTags.push_back(importrec::kTagFrameCorners);
            return true;
        }
        corners.corner[2 * i] = utm ? v[1] : v[0];
        corners.corner[2 * i + 1] = utm ? v[0] : v[1];
    }
    importrec::WriteRecord(path, importrec::kTagFrameCorners, &corners, sizeof corners);
    return true;
}

// Tags 309 and 305; false (nothing written) when an attribute they need is missing or the
// lists are too short.
bool BuildGeocoding(const Metadata& m, GeocodingTag& tag, importrec::CommonParamsTag& common) {
    std::string refText;
    double first = 0, last = 0, lineInterval = 0, lineSpacing = 0, columnSpacing = 0, wavelength = 0;
    double light = 0, rangeFirst = 0, semiMajor = 0, semiMinor = 0;
    int32_t vectors = 0;
    std::vector<double> times, positions, velocities;
    if (!AttributeText(m.root, "Reference UTC", refText) ||
        !ReadDouble(m.image, "Zero Doppler Azimuth First Time", first) ||
        !ReadDouble(m.image, "Zero Doppler Azimuth Last Time", last) ||
        !ReadDouble(m.image, "Line Time Interval", lineInterval) ||
        !ReadDouble(m.image, "Line Spacing", lineSpacing) ||
        !ReadDouble(m.image, "Column Spacing", columnSpacing) ||
        !ReadDouble(m.image, "Zero Doppler Range First Time", rangeFirst) ||
        !ReadDouble(m.root, "Radar Wavelength", wavelength) ||
        !ReadDouble(m.root, "Light Speed", light) ||
        !ReadDouble(m.root, "Ellipsoid Semimajor Axis", semiMajor) ||
        !ReadDouble(m.root, "Ellipsoid Semiminor Axis", semiMinor) ||
        !ReadInt32(m.root, "Number of State Vectors", vectors) ||
        !ReadDoubles(m.root, "State Vectors Times", times) ||
        !ReadDoubles(m.root, "ECEF Satellite Position", positions) ||
        !ReadDoubles(m.root, "ECEF Satellite Velocity", velocities))
        return false;
    if (times.size() < 2 || lineInterval == 0 || columnSpacing == 0) return false;

    // The last vector before the first line: never before the first vector, never past the
    // list.
    size_t i = 0;
    while (i < times.size() && times[i] < first) ++i;
    i = i == 0 ? 0 : i - 1;
    if (positions.size() < 3 * (i + 1) || velocities.size() < 3 * (i + 1)) return false;

    const importrec::DaySeconds ref = importrec::ParseDateTime(refText, true);
    const double t = ref.seconds + first;
    const double whole = std::trunc(t / 86400.0);
    const double s = columnSpacing / 1000.0;

    Geocod_Data_Struct& g = tag.data;
    g = Geocod_Data_Struct();
    g.image_start_day = ref.day + whole;
    g.image_start_sec = t - whole * 86400.0;
    g.image_duration = last - first;
    g.Gr_angle = 0;
    g.line_rate = 1.0 / lineInterval;
    g.sampling_rate = kLightSpeedKmS / s * 0.5;
    g.sensor_look_side = TextIs(m.root, "Look Side", "LEFT") ? 1.0 : -1.0;
    g.wave_length = wavelength;
    g.dopler_angle = 1.5707963267948966;
    g.num_samples = static_cast<int32_t>(m.info.columns);
    g.num_lines = static_cast<int32_t>(m.info.rows);
    g.range_line_spacing = lineSpacing / 1000.0;
    g.range_pixel_spacing = s;
    g.near_slant_range = light * rangeFirst * 0.5 / 1000.0;
    g.flag_gnd_projection = TextIs(m.root, "Projection ID", "GROUND RANGE/AZIMUTH") ? 1 : 0;
    if (g.flag_gnd_projection) {
        std::vector<double> poly;
        double reference = 0;
        ReadDoubles(m.root, "Ground to Slant Polynomial", poly);
        ReadDouble(m.root, "Ground Projection Polynomial Reference Range", reference);
        poly.resize(6, 0.0);  // a shorter polynomial has no higher terms
        poly[0] += reference;
        double power = 1;
        for (int k = 0; k < 6; ++k) {
            g.gnd2slt_coeffs[k] = poly[static_cast<size_t>(k)] / 1000.0 / power;
            power = k == 0 ? s : (k == 1 ? s * s : power * s);
        }
    }
    g.time_dir_pixels = 1;
    g.time_dir_lines = 1;
    g.flag_image_subset = 1;
    g.subset_range_start = m.win.x;
    g.subset_range_end = double(m.win.x) + m.win.w - 1;
    g.subset_azimuth_start = m.win.y;
    g.subset_azimuth_end = double(m.win.y) + m.win.h - 1;
    g.orbit_start_day = ref.day;
    g.orbit_start_sec = ref.seconds + times[i];
    g.time_interval_orbit_point = times[1] - times[0];
    g.time_interval_orbit_point_org = g.time_interval_orbit_point;
    g.flag_origin = 0;
    g.num_orbit_points = vectors;
    fVector& v = g.st1_efemerid;
    v.x = positions[3 * i] / 1000.0;
    v.y = positions[3 * i + 1] / 1000.0;
    v.z = positions[3 * i + 2] / 1000.0;
    v.vx = velocities[3 * i] / 1000.0;
    v.vy = velocities[3 * i + 1] / 1000.0;
    v.vz = velocities[3 * i + 2] / 1000.0;
    v.day = ref.day;
    v.time = (ref.day - 1) * 86400.0 + ref.seconds + times[i];
    v.drag = 0;
    g.semimajor = semiMajor / 1000.0;
    g.semiminor = semiMinor / 1000.0;
    g.target_height = 0;
    g.coord_sistem = 0;

    common = importrec::CommonParamsTag();
    common.rng_samp_rate = g.sampling_rate;
    common.wave_len = wavelength;
    common.pixel_time_dir = 1;
    common.line_time_dir = 1;
    common.prf = g.line_rate;
    common.num_state_vectors = vectors;
    common.line_spacing = lineSpacing;
    common.pixel_spacing = columnSpacing;
    return true;
}

}  // namespace

void WriteTags(const H5::H5File& file, const UnitRecipe& unit, const DatasetInfo& info, Window win,
               const std::string& path, const Variant& v, ConvertResult& r) {
    Metadata m;
    m.info = info;
    m.win = win;
    try {
        m.root = file.openGroup("/");
        m.image = file.openGroup(unit.layerGroup).openDataSet(unit.dataset);
    } catch (const H5::Exception&) {
        return;
    }
    importrec::WriteImageTag(path, win.w, win.h, info.type);
    importrec::WriteWindowTag(path, static_cast<int>(info.columns), static_cast<int>(info.rows), win.x,
                              win.y);
    importrec::WriteTransformTag(path, win.x, win.y);
    WriteProjectionAndCorners(m, path, r);
    std::string productType;
    AttributeText(m.root, "Product Type", productType);
    if (productType.compare(0, 3, "GEC") != 0 || productType.size() < 3) {
        GeocodingTag tag;
        importrec::CommonParamsTag common;
        if (BuildGeocoding(m, tag, common)) {
            importrec::WriteRecord(path, importrec::kTagGeocoding, &tag, sizeof tag);
            importrec::WriteRecord(path, importrec::kTagCommonParams, &common, sizeof common);
        } else {
            r.skippedTags.push_back(importrec::kTagGeocoding);
            r.skippedTags.push_back(importrec::kTagCommonParams);
        }
    }
    const importrec::ProductTypeTag type = importrec::MakeProductType(v.platform, "UNDEFINED", "UNDEFINED");
    importrec::WriteRecord(path, importrec::kTagProductType, &type, sizeof type);
}

Export_rdp::Export_rdp(const std::string& path, Window window, int pixelType,
                       CMeterInfoBase* progress, const Variant& v)
    : m_layer(std::make_unique<CFileLayer>(progress)), m_progress(progress) {
    m_created = m_open = m_layer->Create(path.c_str(), window.w, window.h, pixelType, 273, 7) != 0;
    if (!m_created || !m_progress) return;
    m_progress->SetRange(0, window.h);
    CString text = GetResourceString(v.progressTextId);
    m_progress->SetText(text.IsEmpty() ? v.progressText : static_cast<const char*>(text));
}

Export_rdp::~Export_rdp() {
    if (!m_open) return;
    try {
        m_layer->Close();
    } catch (CException* e) {
        e->Delete();
    }
}

bool Export_rdp::PutRow(const uint8_t* row, int, int count) {
    if (!m_open || !m_layer->WriteRow(const_cast<BYTE*>(row), 0, m_rows, count, 0)) {
        m_writeFailed = true;
        return false;
    }
    ++m_rows;
    if (m_progress) m_progress->StepIt();
    return true;
}

bool Export_rdp::Finish() {
    if (!m_open) return false;
    m_open = false;
    return CloseLayer(*m_layer);
}

void Export_rdp::Discard() {
    if (!m_open) return;
    m_open = false;
    m_layer->DestroyLayer();
}


ConvertResult Product::Convert(const UnitRecipe& unit, Window window, CMeterInfoBase* progress,
                               const Variant& v) const {
    ConvertResult r;
    DatasetInfo info;
    {
        std::string answer;
        const ReaderEnd end = RunReader(m_path, [&](ReaderCall& c) {
            DatasetInfo i;
            std::string why;
            const bool ok = Describe(c.Product().file, unit, i, why);
            c.answer.U64(ok);
            c.answer.U64(i.rows);
            c.answer.U64(i.columns);
            c.answer.U64(static_cast<uint64_t>(i.type));
            c.answer.Str(why);
        }, answer);
        Unwire in(answer);
        uint64_t ok = 0, rows = 0, columns = 0;
        if (end != ReaderEnd::kAnswered || !in.U64(ok) || !in.U64(rows) || !in.U64(columns) ||
            !in.Int(info.type) || !in.Str(r.message)) {
            r.message = kReaderFailed;
            return r;
        }
        if (ok != 1) return r;
        r.message.clear();
        info.rows = rows;
        info.columns = columns;
    }
    const bool quickLook = unit.dataset == "QLK";
    if (quickLook || (window.w == 0 && window.h == 0))
        window = Window{0, 0, static_cast<int32_t>(info.columns), static_cast<int32_t>(info.rows)};
    if (window.x < 0 || window.y < 0 || window.w <= 0 || window.h <= 0 ||
        int64_t(window.x) + window.w > int64_t(info.columns) ||
        int64_t(window.y) + window.h > int64_t(info.rows)) {
        r.message = "the window does not lie inside the image";
        return r;
    }
    const std::string& path = unit.file;
    try {
        Export_rdp sink(path, window, info.type, progress, v);
        if (!sink.Created()) {
            r.message = "the output file cannot be created: " + path;
            return r;
        }
        std::string why;
        bool ok = false;
        try {
            ok = ReadRows(unit.layerGroup, unit.dataset, window, sink, &why);
        } catch (CException*) {
            // Cancelled: the partly written file goes, as after any failure.
            sink.Discard();
            std::error_code ec;
            std::filesystem::remove(path, ec);
            throw;
        }
        if (!ok) {
            sink.Discard();
            r.message = sink.WriteFailed() ? "a row could not be written to " + path : why;
            return r;
        }
        if (!sink.Finish()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            r.message = "the output file could not be finished: " + path;
            return r;
        }
    } catch (CException* e) {
        e->Delete();
        r.status = kConvertCancelled;
        return r;
    }
    if (!quickLook) {
        // The tags go into the finished file from the reader; a reader that dies on the
        // metadata takes the output with it.
        std::string answer;
        const ReaderEnd end = RunReader(m_path, [&](ReaderCall& c) {
            ConvertResult t;
            WriteTags(c.Product().file, unit, info, window, path, v, t);
            c.answer.U64(t.skippedTags.size());
            for (int tag : t.skippedTags) c.answer.U64(static_cast<uint64_t>(tag));
        }, answer);
        Unwire in(answer);
        uint64_t n = 0;
        bool ok = end == ReaderEnd::kAnswered && in.U64(n);
        for (uint64_t i = 0; ok && i < n; ++i) {
            int tag = 0;
            ok = in.Int(tag);
            r.skippedTags.push_back(tag);
        }
        if (!ok) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            r.skippedTags.clear();
            r.message = std::string(kReaderFailed) + " (its metadata)";
            return r;
        }
    }
    r.status = kConvertDone;
    return r;
}

}  // namespace h5prod
