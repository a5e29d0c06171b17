// Text reports of the directory entries and GeoTIFF keys of a measurement file.
#include <charconv>
#include <cstring>

#include "GeoTiffClass.h"
#include "PluginStrings.h"

namespace {

// The first value of a SHORT or LONG entry; "NULL" without values, "error" for other types.
CString FirstShortOrLong(const CGeoTiffClass::Key& k) {
    CString v;
    if (k.count == 0 || k.values.empty())
        v = "NULL";
    else if (k.type == 3 || k.type == 4)
        v.Format("%lld", static_cast<long long>(k.Int()));
    else
        v = "error";
    return v;
}

CString FirstShort(const CGeoTiffClass::Key& k) {
    CString v;
    if (k.type == 3 && k.count > 0 && !k.values.empty())
        v.Format("%lld", static_cast<long long>(k.Int()));
    else
        v = "error";
    return v;
}

// value - meaning from the rows, or the value alone.
struct Meaning {
    int value;
    const char* text;
};
template <size_t N>
CString Meant(int value, const Meaning (&rows)[N]) {
    for (const Meaning& m : rows)
        if (m.value == value) return m.text;
    CString v;
    v.Format("%d", value);
    return v;
}

constexpr Meaning kCompressionInfo[] = {
    {1, "1 - No compression."},
    {2, "2 - CCITT Group 3 1-Dimensional Modified Huffman run length encoding."},
    {32773, "32773 - PackBits compression, a simple byte-oriented run length scheme.."}};
constexpr Meaning kPhotometricInfo[] = {{0, "0 - WhiteIsZero."}, {1, "1 - BlackIsZero."}};
constexpr Meaning kPlanarInfo[] = {{1, "1 - Chunky format."}, {2, "2 - Planar format."}};

constexpr Meaning kOrientation[] = {
    {1, "1 - 0ROW-TOP, 0COL-LEFT"},     {2, "2 - 0ROW-TOP, 0COL-RIGHT"},
    {3, "3 - 0ROW-BOTTOM, 0COL-RIGHT"}, {4, "4 - 0ROW-BOTTOM, 0COL-LEFT"},
    {5, "5 - 0ROW-LEFT, 0COL-TOP"},     {6, "6 - 0ROW-RIGHT, 0COL-TOP"},
    {7, "7 - 0ROW-RIGHT, 0COL-BOTTOM"}, {8, "8 - 0ROW-LEFT, 0COL-BOTTOM"}};
constexpr Meaning kCompression[] = {
    {1, "1 - No compression"},
    {2, "2 - CCITT Group 3 1-Dimensional Modified Huffman run length encoding"},
    {32773, "32773 - PackBits compression, a simple byte-oriented run length scheme"}};
constexpr Meaning kPlanar[] = {{1, "1 - Chunky format"}, {2, "2 - Planar format"}};
constexpr Meaning kPhotometric[] = {{0, "0 - WhiteIsZero"}, {1, "1 - BlackIsZero"}};
constexpr Meaning kModelType[] = {{1, "1 - Projection coordinate System"},
                                  {2, "2 - Geographic latitude-logitude System"},
                                  {3, "3 - Geocentric (X,Y,Z) Coordinate system"}};
constexpr Meaning kRasterType[] = {{1, "1 - RasterPixelIsArea"}, {2, "2 - RasterPixelIsPoint"}};
constexpr Meaning kLinearUnits[] = {{9001, "9001 - Linear_Meter"}, {0, "0 - undefined"}};
constexpr Meaning kAngularUnits[] = {
    {9101, "9101 - Angular_Radian"}, {9102, "9102 - Angular_Degree"}, {0, "0 - undefined"}};
constexpr Meaning kCoordTrans[] = {{1, "1 - CT_TransverseMercator"}, {0, "0 - undefined"}};

}  // namespace

std::string CodeNameFromTable(std::string_view table, int code) {
    constexpr size_t kMaxLines = 4096, kMaxLine = 256;
    size_t at = 0;
    for (size_t lines = 0; at < table.size() && lines < kMaxLines; ++lines) {
        size_t end = table.find('\n', at);
        if (end == std::string_view::npos) end = table.size();
        const std::string_view line = table.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (line.size() > kMaxLine || eq == std::string_view::npos) continue;
        std::string_view name = line.substr(0, eq);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t' ||
                                 name.front() == '\r' || name.front() == '\n'))
            name.remove_prefix(1);
        std::string_view number = line.substr(eq + 1);
        while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
            number.remove_prefix(1);
        int value = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
        if (r.ec == std::errc() && value == code) return std::string(name);
    }
    return {};
}

std::string ProjectedCsName(int code) {
    return CodeNameFromTable(sentinel::PlugResource(sentinel::kUtmZoneTableId), code);
}

int CGeoTiffClass::GetStringInfo(CString& text) {
    text.Empty();
    if (m_keys.empty()) return 0;
    // One directory is read.
    for (int dir = 0; dir < 1; ++dir) {
        text.AppendFormat("   Image %d\r\n", dir);
        text += "  Tag | GeoKey ID    |  size  | type  |  count |\r\n";
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const Key& k = m_keys[i];
            text.AppendFormat("  %3d | %5d (%4X) | %6d | %5d | %6u |\r\n", int(i), k.tag, k.tag,
                              k.size, k.type, k.count);
        }
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const Key& k = m_keys[i];
            text.AppendFormat("%3d ", int(i));
            switch (k.tag) {
                case 256: text += "ImageWidth = " + FirstShortOrLong(k); break;
                case 257: text += "ImageLength = " + FirstShortOrLong(k); break;
                case 273: text += "StripOffsets = " + FirstShortOrLong(k); break;
                case 278: text += "RowsPerStrip = " + FirstShortOrLong(k); break;
                case 279: text += "StripByteCounts = " + FirstShortOrLong(k); break;
                case 258: text += "BitsPerSample = " + FirstShort(k); break;
                case 274: text += "Orientation = " + FirstShort(k); break;
                case 277: text += "SamplesPerPixel = " + FirstShort(k); break;
                case 259: text += "Compression = " + Meant(int(k.Int()), kCompressionInfo); break;
                case 262:
                    text += "PhotometricInterpretation = " + Meant(int(k.Int()), kPhotometricInfo);
                    break;
                case 284:
                    text += "PlanarConfiguration = " + Meant(int(k.Int()), kPlanarInfo);
                    break;
                case 34264:
                    text += "ModelTransformationTag";
                    if (k.type != 12 || k.count != 16) {
                        text += "error size";
                        break;
                    }
                    // The matrix from its last element to its first.
                    for (int row = 0; row < 4; ++row)
                        text.AppendFormat("\r\n  %10.5e  %10.5e  %10.5e  %10.5e",
                                          k.Real(uint32_t(15 - 4 * row)),
                                          k.Real(uint32_t(14 - 4 * row)),
                                          k.Real(uint32_t(13 - 4 * row)),
                                          k.Real(uint32_t(12 - 4 * row)));
                    break;
                case 34735:
                    text += "GeoKeyDirectoryTag ";
                    for (uint32_t w = 0; w < k.count; ++w)
                        text.AppendFormat(" %lld ", static_cast<long long>(k.Int(w)));
                    break;
                case 34737: {
                    // The text up to its terminator, without its last character (the '|'
                    // that ends every GeoTIFF ASCII parameter).
                    std::string ascii(k.values.begin(), k.values.end());
                    ascii.resize(std::strlen(ascii.c_str()));
                    if (!ascii.empty()) ascii.pop_back();
                    text += "GeoAsciiParamsTag = '";
                    text += CString(ascii);
                    text += "'";
                    break;
                }
                default: break;
            }
            text += "\r\n";
        }
        text += "\r\n";
    }
    return 0;
}

void CGeoTiffClass::get_key_val(CString& text) {
    FillGeographicalTags();
    if (m_keys.empty()) return;
    auto number = [](int v) {
        CString s;
        s.Format("%d", v);
        return s;
    };
    text += "\n\n";
    text += "TIFF keys\n\n";
    const struct {
        const char* title;
        CString value;
    } tiff[] = {
        {"ImageWidth (256)\n", number(m_width)},
        {"ImageLength (257)\n", number(m_height)},
        {"Orientation (274)\n", Meant(m_orientation, kOrientation)},
        {"Compression (259)\n", Meant(m_compression, kCompression)},
        {"SamplesPerPixel (277)\n", number(m_samplesPerPixel)},
        {"BitsPerSample (258)\n", number(BitsPerSample())},
        {"RowsPerStrip (278)\n", number(m_rowsPerStrip)},
        {"PlanarConfiguration (284)\n", Meant(m_planar, kPlanar)},
        {"PhotometricInterpretation (262)\n", Meant(m_photometric, kPhotometric)},
    };
    for (const auto& t : tiff) text += t.title + t.value + "\n";

    text += "\n\n";
    text += "GeoTIFF keys\n\n";
    text += "ModelTransformationTag\n\n\n";
    if (const Key* m = FindKey(34264); !m) {
        text += "NULL\n";
    } else if (m->type != 12) {
        text += "error\n";
    } else if (m->count != 16) {
        text += "error size\n";
    } else {
        for (uint32_t row = 0; row < 4; ++row)
            text.AppendFormat("%10.2e  %10.2e  %10.2e  %10.2e\n\n", m->Real(4 * row),
                              m->Real(4 * row + 1), m->Real(4 * row + 2), m->Real(4 * row + 3));
    }

    CString geographic;
    geographic.Format("%d - %s", ShortKey(2048), m_datum.datumName);
    CString projected = number(ShortKey(3072));
    if (const std::string name = ProjectedCsName(ShortKey(3072)); !name.empty())
        projected += (" - " + name).c_str();
    auto real = [](double v) {
        CString s;
        s.Format("%f", v);
        return s;
    };
    const struct {
        const char* title;
        CString value;
    } geo[] = {
        {"GTModelTypeGeoKey (1024)\n", Meant(ShortKey(1024), kModelType)},
        {"GTRasterTypeGeoKey (1025)\n", Meant(ShortKey(1025), kRasterType)},
        {"GeographicTypeGeoKey (2048)\n", geographic},
        {"GeogLinearUnitsGeoKey (2052)\n", Meant(ShortKey(2052), kLinearUnits)},
        {"GeogAngularUnitsGeoKey (2054)\n", Meant(ShortKey(2054), kAngularUnits)},
        {"ProjectedCSTypeGeoKey (3072)\n", projected},
        {"ProjCoordTransGeoKey (3075)\n", Meant(ShortKey(3075), kCoordTrans)},
        // Each line shows its own key's value.
        {"ProjNatOriginLongGeoKey (3080)\n", real(DoubleKey(3080))},
        {"ProjNatOriginLatGeoKey (3081)\n", real(DoubleKey(3081))},
        {"ProjScaleAtNatOriginGeoKey (3092)\n", real(DoubleKey(3092))},
        {"ProjFalseEastingGeoKey (3082)\n", real(DoubleKey(3082))},
        {"ProjFalseNorthingGeoKey (3083)\n", real(DoubleKey(3083))},
    };
    for (const auto& g : geo) text += g.title + g.value + "\n";

    text += "\n\nReference system\n\n";
    text += "GCS\n4326/WGS 84\n";
    text += "Datum\n6326/World Geodetic System 1984\n";
    text += "Ellipsoid\n7030/WGS 84 (6378137.00,6356752.31)\n";
    text += "Prime Meridian\n8901/Greenwich (0.000000/ 0d 0' 0.00\"E)\n";
}
