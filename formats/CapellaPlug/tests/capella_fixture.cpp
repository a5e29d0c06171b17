/*
 * Builds small product files for the tests, with contents that can be recomputed from row, column
 * and part. NitfBytes assembles a whole NITF file in memory, taking the XML from SicdXml and the
 * samples from Component, and the fields of Sicd let a test bend single parts of it. WriteTiff and
 * WritePng write files whose pixels come from a callback, so a test can compare what it reads back
 * with the same function.
 */
#include "capella_fixture.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>

namespace capfix {

namespace {
// Pads with zeros on the left, so 5 in width 3 gives "005". The width is a minimum: a longer
// number would shift the fields after it, so callers must keep values within their field.
std::string Digits(uint64_t v, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*llu", width, static_cast<unsigned long long>(v));
    return b;
}
}  // namespace

// Only the pixel type, the two sizes and the side of track follow s; the other values are
// constants that tests can compare against.
std::string SicdXml(const Sicd& s) {
    return "<SICD xmlns=\"urn:SICD:1.2.1\"><CollectionInfo><CollectorName>CAPELLA-X</CollectorName>"
           "<RadarMode><ModeType>SPOTLIGHT</ModeType></RadarMode></CollectionInfo>"
           "<ImageData><PixelType>" + std::string(s.int16 ? "RE16I_IM16I" : "RE32F_IM32F") +
           "</PixelType><NumRows>" + std::to_string(s.rows) + "</NumRows><NumCols>" + std::to_string(s.cols) +
           "</NumCols><FirstRow>10</FirstRow><FirstCol>20</FirstCol><SCPPixel><Row>110</Row><Col>520</Col>"
           "</SCPPixel></ImageData>"
           "<GeoData><ImageCorners><ICP index=\"1:FRFC\"><Lat>10</Lat><Lon>20</Lon></ICP>"
           "<ICP index=\"2:FRLC\"><Lat>11</Lat><Lon>21</Lon></ICP><ICP index=\"3:LRLC\"><Lat>12</Lat><Lon>22</Lon></ICP>"
           "<ICP index=\"4:LRFC\"><Lat>13</Lat><Lon>23</Lon></ICP></ImageCorners></GeoData>"
           "<Grid><Row><SS>0.5</SS></Row><Col><SS>0.25</SS></Col></Grid>"
           "<Timeline><CollectStart>2021-08-02T06:51:38.5Z</CollectStart><CollectDuration>2.0</CollectDuration>"
           "<IPP><Set><IPPPoly><Coef exponent1=\"0\">0</Coef><Coef exponent1=\"1\">5000</Coef></IPPPoly></Set></IPP></Timeline>"
           "<Position><ARPPoly><X><Coef>7000000</Coef><Coef>100</Coef><Coef>1</Coef><Coef>0</Coef><Coef>0</Coef><Coef>0</Coef></X>"
           "<Y><Coef>1000</Coef><Coef>7500</Coef><Coef>0</Coef><Coef>0</Coef><Coef>0</Coef><Coef>0</Coef></Y>"
           "<Z><Coef>2000</Coef><Coef>-50</Coef><Coef>0</Coef><Coef>0</Coef><Coef>0</Coef><Coef>0</Coef></Z></ARPPoly></Position>"
           "<SCPCOA><SCPTime>1.0</SCPTime><SideOfTrack>" + s.side + "</SideOfTrack><SlantRange>700000</SlantRange></SCPCOA>"
           "<RMA><INCA><FreqZero>9.6E9</FreqZero></INCA></RMA></SICD>";
}

std::string NitfBytes(const Sicd& s) {
    // Bytes per pixel for both parts together: two 16-bit integers or two 32-bit floats.
    const int b = s.int16 ? 4 : 8;
    std::string image;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            for (int p = 0; p < 2; ++p) {
                const int v = Component(r, c, p);
                if (s.int16) {
                    // Going through int16_t and then uint16_t keeps the two's complement bits for
                    // the shifts. Component(1, 2, 1) is -12 + 1000 = 988, written as the bytes 03
                    // DC.
                    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
                    image += static_cast<char>(u >> 8);
                    image += static_cast<char>(u & 0xFF);
                } else {
                    // The added half is exact in a float and gives the samples a fraction, so 12
                    // is stored as 12.5.
                    const float f = static_cast<float>(v) + 0.5f;
                    uint32_t u;
                    std::memcpy(&u, &f, 4);
                    // Written from the highest byte down, which gives big-endian order whatever
                    // the machine's own order is.
                    for (int k = 3; k >= 0; --k) image += static_cast<char>((u >> (8 * k)) & 0xFF);
                }
            }
    // The replacement text does not contain "<SICD", so the reader finds no metadata although the
    // extension is there.
    const std::string xml = s.withXml ? SicdXml(s) : std::string("<NotSicd/>");
    std::string sub(512, ' ');
    // Offsets 333 and 341 are where the reader looks for NROWS and NCOLS; the rest of the
    // subheader stays blank.
    std::memcpy(&sub[333], Digits(s.rows, 8).data(), 8);
    std::memcpy(&sub[341], Digits(s.cols, 8).data(), 8);
    const std::string desSub(200, ' ');
    // With imageLength set, the header can claim a length that differs from the image bytes really
    // written.
    const uint64_t li = s.imageLength >= 0 ? uint64_t(s.imageLength) : uint64_t(s.rows) * s.cols * b;
    std::string head = "NITF02.10";
    head.resize(342, ' ');
    // 363 bytes up to and including NUMI, 16 for one image entry, 12 for four counts, 13 for the
    // extension entry and 13 for the closing fields make 417; each further image adds 16.
    const uint64_t hl = 417 + 16 * uint64_t(s.numi - 1);
    const uint64_t fl = hl + sub.size() * s.numi + image.size() + desSub.size() + xml.size();
    head += Digits(fl, 12) + Digits(hl, 6) + Digits(s.numi, 3);
    for (int i = 0; i < s.numi; ++i) head += Digits(512, 6) + Digits(i == 0 ? li : 0, 10);
    // The twelve digits are four counts of three: no graphics, no NUMX, no texts and one
    // extension. The extension's lengths follow, with a subheader of 200 bytes.
    head += "000000000001" + Digits(200, 4) + Digits(xml.size(), 9) + "000" + "00000" + "00000";
    head.resize(hl, '0');
    std::string file = head;
    // Only the first image has data; further ones consist of a subheader alone, matching the zero
    // length in their header entries.
    for (int i = 0; i < s.numi; ++i) file += sub + (i == 0 ? image : std::string());
    file += desSub + xml;
    return file;
}

bool WriteTiff(const std::string& path, int w, int h, int type, const std::function<int(int, int, int)>& value) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // A complex pixel is one sample of 32 bits holding both 16-bit parts, so the samples per pixel
    // stay at 1.
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, type == 14 ? 32 : 16);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, type == 14 ? SAMPLEFORMAT_COMPLEXINT : SAMPLEFORMAT_UINT);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    // Sized for the complex case, with real and imaginary parts alternating. The 16-bit case fills
    // only the first half, which is all a scanline of that type takes.
    std::vector<int16_t> row(size_t(w) * 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (type == 14) {
                row[2 * x] = static_cast<int16_t>(value(x, y, 0));
                row[2 * x + 1] = static_cast<int16_t>(value(x, y, 1));
            } else {
                reinterpret_cast<uint16_t*>(row.data())[x] = static_cast<uint16_t>(value(x, y, 0));
            }
        }
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) {
            TIFFClose(t);
            return false;
        }
    }
    TIFFClose(t);
    return true;
}

bool WritePng(const std::string& path, int w, int h, const std::function<int(int, int)>& value) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports write errors by jumping back here; the structures and the file are then
    // released before false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(w);
    for (int y = 0; y < h; ++y) {
        // The cast keeps the low 8 bits, so values outside 0 to 255 wrap round.
        for (int x = 0; x < w; ++x) row[x] = static_cast<png_byte>(value(x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace capfix
