// SRTM tile test and conversion.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "SRTMDEMClass.h"
#include "SrtmPlugin.h"
#include "plat/files.h"

namespace {

// Recognises an elevation tile by its name and exact byte length, then converts it into an RDP
// layer with georeference tags. The test has to succeed before the conversion: it leaves the side,
// the corners and the hemisphere in the object, and the conversion returns 0 while the side is
// still zero. Samples are copied band by band, the layer is closed, and the tags are then added to
// the finished file by its path. Failures detected after the argument check leave through one
// shared exit that removes the output.
constexpr int64_t kLength1201 = 2884802;   // 1201 x 1201 x 2
constexpr int64_t kLength3601 = 25934402;  // 3601 x 3601 x 2
constexpr int kStrOpenError = 200;
constexpr int kStrCreateError = 201;
constexpr int kStrReadError = 207;
constexpr int kStrMemoryError = 214;

// The caller must make sure that from + count stays within s, since the index is not checked here.
// The cast is needed because isdigit is undefined for negative char values.
bool Digits(const std::string& s, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

CSRTMDEMClass::CSRTMDEMClass()
    : m_iSwap(1), m_iRefusal(kRefusalNone), m_iWidth(0), m_iHeight(0), m_Datum{}, m_Frame{}, m_Corners{}, m_Image{},
      m_Projection{} {
    m_Datum.size = sizeof m_Datum;
    m_Datum.version = 1;
    m_Frame = demtags::FrameTag{};
    m_Corners = demtags::CornersTag{};
    m_Image = RDPImageTag{};
    m_Image.length = sizeof m_Image;
    m_Image.data_tag = kRDPTagData;
    m_Projection.size = sizeof m_Projection;
    m_Projection.version = 1;
}

int CSRTMDEMClass::TestSRTMDEMFile(const char* path, int* width, int* height) {
    // Cleared before any check, so a refusal leaves zeros in the caller's variables; either
    // pointer may be null.
    if (width) *width = 0;
    if (height) *height = 0;
    // The reason is set ahead of the checks it belongs to, so a bare return 0 leaves the right one
    // behind for RefusalMessage.
    m_iRefusal = kRefusalNoFile;
    if (!path || !*path) return 0;
    const int64_t length = plat::FileSize(path);
    if (length < 0 || !RDPFileSource(path).bIsOpen()) return 0;
    std::string extension = plat::PathFileName(path);
    // Keeps the last four characters; a shorter name becomes empty and cannot match.
    extension.erase(0, extension.size() < 4 ? extension.size() : extension.size() - 4);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    m_iRefusal = extension == ".zip" ? kRefusalZipped : kRefusalName;
    if (m_iRefusal == kRefusalZipped) return 0;
    const std::string name = plat::PathStem(path);
    if (name.size() != 7) return 0;
    // The search is case-sensitive and covers the whole name. The digit test below claims
    // positions 1, 2, 4, 5 and 6, so letters can stand only at 0 and 3. N45N006 has neither E nor
    // W and is refused.
    const bool north = name.find('N') != std::string::npos;
    const bool south = name.find('S') != std::string::npos;
    const bool east = name.find('E') != std::string::npos;
    const bool west = name.find('W') != std::string::npos;
    if (!(north || south) || !(east || west)) return 0;
    // The latitude's two digits and the longitude's three stand where the tile names put them.
    if (!Digits(name, 1, 2) || !Digits(name, 4, 3)) return 0;
    // The name gives the south-west corner: S33W071 becomes -33 and -71. Digits has already
    // accepted both parts, so stoi cannot throw.
    const int lat = std::stoi(name.substr(1, 2)) * (south ? -1 : 1);
    const int lon = std::stoi(name.substr(4, 3)) * (west ? -1 : 1);
    // The cell lat..lat + 1, lon..lon + 1 lies on the Earth.
    m_iRefusal = kRefusalPosition;
    // N89 passes because its north edge is 90; N90 would reach 91.
    if (lat < -90 || lat > 89 || lon < -180 || lon > 179) return 0;
    m_iRefusal = kRefusalLength;
    int side = 0;
    if (length == kLength1201) side = 1201;
    if (length == kLength3601) side = 3601;
    if (!side) return 0;
    m_iRefusal = kRefusalNone;
    m_iWidth = m_iHeight = side;
    // The order is north, south, west, east: N45E006 gives 46, 45, 6, 7.
    m_Corners = demtags::MakeCorners(lat + 1.0, lat, lon, lon + 1.0);
    // The hemisphere is the name's: S00 tiles lie south of the equator too.
    m_Projection.iparam1 = south ? -1 : 1;
    if (width) *width = side;
    if (height) *height = side;
    return 1;
}

int CSRTMDEMClass::WriteSRTMDEMtoRDP(const char* inputPath, const char* outputPath,
                                      CMeterInfoBase* progress) {
    if (!inputPath || !outputPath || m_iWidth < 1 || m_iHeight < 1) return 0;
    const int W = m_iWidth, H = m_iHeight;
    CRDPLayer layer(progress);
    // A message of 0 shows nothing. An open layer is destroyed before its file is removed, and the
    // error_code overload keeps a missing file from throwing.
    auto fail = [&](int message, bool base) {
        if (message) srtm::ShowMessage(message, base);
        if (!layer.m_bClosed) layer.DestroyLayer();
        std::error_code ec;
        std::filesystem::remove(outputPath, ec);
        if (progress) progress->DeleteOnClose();
        return 0;
    };
    try {
        void** rows = layer.CreateLayer(outputPath, W, H, RDP_SINT16, 7);
        if (!rows) return fail(kStrCreateError, true);
        // The new file's rows and their padding are zeros already, and every row is written.
        RDPFileSource input(inputPath);
        if (!input.bIsOpen()) return fail(kStrOpenError, true);
        if (progress) {
            progress->SetText(srtm::PlugString(srtm::kStrWriting).c_str());
            progress->SetPos(0);
        }
        // Bands of rows of about 1 MiB, read at once and swapped into the rows.
        const size_t rowBytes = size_t(W) * 2;
        // A side of 1201 has 2402-byte rows and gives bands of 436 rows; 3601 gives 145.
        const int bandRows = std::max(1, int((size_t{1} << 20) / rowBytes));
        std::vector<uint16_t> band(size_t(bandRows) * size_t(W));
        for (int r0 = 0; r0 < H; r0 += bandRows) {
            // The last band is shorter: 1201 rows split into 436, 436 and 329.
            const int n = std::min(bandRows, H - r0);
            if (!input.bReadAt(int64_t(r0) * int64_t(rowBytes), band.data(), size_t(n) * rowBytes))
                return fail(kStrReadError, true);
            for (int i = 0; i < n; ++i) {
                // On a little-endian host the file bytes 01 02 load as 0x0201 and the swap makes
                // them 0x0102, which is 258.
                const uint16_t* from = band.data() + size_t(i) * size_t(W);
                auto* row = static_cast<uint16_t*>(rows[r0 + i]);
                // Voids stay -32768.
                if (m_iSwap)
                    for (int c = 0; c < W; ++c) row[c] = uint16_t(from[c] << 8 | from[c] >> 8);
                else
                    std::memcpy(row, from, rowBytes);
            }
        }
        layer.CloseLayer();

        m_Image.width = W;
        m_Image.height = H;
        m_Image.type_data = RDP_SINT16;
        m_Image.flag = 0;
        // The whole structure goes into the tag, so old bytes behind the name are cleared too.
        std::memset(m_Projection.name, 0, sizeof m_Projection.name);
        std::strcpy(m_Projection.name, "Geographic");
        m_Projection.scale = m_Projection.param1 = m_Projection.param2 = 0;
        m_Projection.iparam2 = 0;
        m_Frame.width = W;
        m_Frame.height = H;
        std::strcpy(m_Datum.datumName, "WGS 84");
        std::strcpy(m_Datum.ellipsName, "WGS 84");
        // The names must be in place first, as the lookup is given only this structure.
        CGeoReferenceData().GetDatumParam(&m_Datum);
        m_Datum.size = sizeof m_Datum;
        // Has to outlive the loop below, because the tag table keeps a bare pointer to its data.
        const std::vector<uint8_t> rowCoordinates = demtags::RowCoordinates(m_Corners, H);

        const struct {
            int id;
            int size;
            const void* data;
        } tags[] = {{kProjectionParamTagId, sizeof m_Projection, &m_Projection},
                    {kDatumParamTagId, sizeof m_Datum, &m_Datum},
                    {demtags::kTagCorners, sizeof m_Corners, &m_Corners},
                    {demtags::kTagFrame, sizeof m_Frame, &m_Frame},
                    {kRDPTagImage, sizeof m_Image, &m_Image},
                    {demtags::kTagRows, int(rowCoordinates.size()), rowCoordinates.data()}};
        for (const auto& t : tags)
            if (!SetTag(outputPath, t.id, t.size, t.data)) return fail(srtm::kStrTagError, false);
    } catch (CException* e) {
        // The exception arrives by pointer and must be released here.
        e->Delete();
        return fail(0, false);
    } catch (const std::bad_alloc&) {
        return fail(kStrMemoryError, true);
    }
    return 1;
}
