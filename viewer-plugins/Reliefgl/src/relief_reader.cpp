// Thinned height grids and textures from internal raster files.
#include "reliefgl/relief_reader.h"

#include <cmath>
#include <memory>

#include "DisplayConvert.h"
#include "ElevationNoData.h"
#include "FileLayer.h"
#include "LineDoubleConvert.h"

namespace reliefgl {

namespace {

// Reads raster layers into memory at reduced resolution by keeping one pixel out of each stepX by
// stepY cell. Both readers open their layers through OpenLayer, check type and size, and pull rows
// through ReadRowValues, which turns any accepted pixel type into doubles. Heights become floats
// with gaps filled in, while three texture layers are scaled to bytes and packed into one word per
// pixel. The result is built in a local object and moved to the caller at the very end, so a
// failed read leaves the caller's data as it was.
constexpr unsigned long kGenericRead = 0x80000000;

// Complex types hold two components per pixel, so their rows need a pair buffer of twice the
// width.
bool IsComplex(int type) {
    return type >= 9 && type <= 16;
}

std::unique_ptr<CFileLayer> OpenLayer(const std::string& path) {
    auto layer = std::make_unique<CFileLayer>();
    // An empty path and a failed open both come back as null, which the readers report as
    // cannot_open.
    if (path.empty() || layer->Open(path.c_str(), 272, 0, kGenericRead) != 1) return nullptr;
    return layer;
}

// Row y of the layer as one double per pixel (the component of a complex row).
bool ReadRowValues(CFileLayer& layer, int y, int component, std::vector<unsigned char>& line,
                   std::vector<double>& pairs, std::vector<double>& values) {
    const int w = layer.Width();
    if (layer.ReadRow(line.data(), 0, y, w) <= 0) return false;
    // The caller sizes the buffers: line for the layer's LineSize, values for its full width, and
    // pairs for twice the width when the type is complex.
    if (IsComplex(layer.Type())) {
        ConvertLineToDouble(line.data(), w, layer.Type(), pairs.data());
        ExtractDesiredComponent(pairs.data(), w, values.data(), component);
    } else {
        ConvertLineToDouble(line.data(), w, layer.Type(), values.data());
    }
    return true;
}

}  // namespace

unsigned TextureByte(double v, double min, double range) {
    // Written as a negated test so that a NaN range is caught as well. A constant layer has range
    // 0 and gives 0 everywhere.
    if (!(range > 0) || !std::isfinite(range) || std::isnan(v)) return 0;
    // With min 10 and range 40, the value 20 gives 10 / 40 * 255 = 63.75, stored as 63.
    const double scaled = (v - min) / range * 255.0;
    // The limits are applied before the cast because converting an infinite or oversized double to
    // int is undefined.
    if (scaled <= 0) return 0;
    if (scaled >= 255) return 255;
    return static_cast<unsigned>(static_cast<int>(scaled)) & 0xFF;
}

ReadStatus ReadHeightGrid(const std::string& path, std::size_t stepX, std::size_t stepY,
                          HeightGrid& out) {
    auto layer = OpenLayer(path);
    if (!layer) return ReadStatus::cannot_open;
    const int type = layer->Type();
    if (IsComplex(type)) return ReadStatus::complex_relief;
    if (type < 1 || type > 8) return ReadStatus::bad_type;
    if (stepX == 0 || stepY == 0) return ReadStatus::empty_grid;
    const std::size_t w = static_cast<std::size_t>(layer->Width());
    const std::size_t h = static_cast<std::size_t>(layer->Height());
    // Division drops an incomplete last cell: width 10 with step 3 gives 3 columns, from pixels 0,
    // 3 and 6.
    const std::size_t columns = w / stepX, rows = h / stepY;
    if (columns == 0 || rows == 0) return ReadStatus::empty_grid;
    std::vector<unsigned char> line(static_cast<std::size_t>(layer->LineSize()));
    // The pair buffer can stay empty because complex types were refused above.
    std::vector<double> values(w), unused;
    HeightGrid grid;
    grid.width = columns;
    grid.height = rows;
    grid.heights.resize(columns * rows);
    std::vector<bool> missing;
    float lowest = 0;
    bool anyHeight = false;
    for (std::size_t i = 0; i < rows; ++i) {
        if (!ReadRowValues(*layer, static_cast<int>(i * stepY), 0, line, unused, values))
            return ReadStatus::read_error;
        for (std::size_t j = 0; j < columns; ++j) {
            const double v = values[j * stepX];
            const std::size_t k = i * columns + j;
            if (IsElevationNoData(type, v)) {
                // The mask is allocated at the first gap, so a grid without gaps skips the fill
                // loop below.
                if (missing.empty()) missing.resize(columns * rows);
                missing[k] = true;
                continue;
            }
            grid.heights[k] = static_cast<float>(v);
            // The flag lets the first valid height set the minimum; otherwise a grid lying wholly
            // above zero would keep 0 as its lowest.
            if (!anyHeight || grid.heights[k] < lowest) lowest = grid.heights[k];
            anyHeight = true;
        }
    }
    // Gaps are filled after the last row, when the lowest height is final. If no sample was valid,
    // the fill value is 0.
    for (std::size_t k = 0; k < missing.size(); ++k)
        if (missing[k]) grid.heights[k] = lowest;
    layer->Close();
    out = std::move(grid);
    return ReadStatus::ok;
}

ReadStatus ReadTexture(const std::string& red, const std::string& green, const std::string& blue,
                       std::size_t stepX, std::size_t stepY, int component, Texture& out) {
    std::unique_ptr<CFileLayer> layers[3] = {OpenLayer(red), OpenLayer(green), OpenLayer(blue)};
    for (const auto& l : layers)
        if (!l) return ReadStatus::cannot_open;
    for (const auto& l : layers)
        if (l->Type() < 1 || l->Type() > 16) return ReadStatus::bad_type;
    if (stepX == 0 || stepY == 0) return ReadStatus::empty_grid;
    const int w = layers[0]->Width(), h = layers[0]->Height();
    // The first layer sets the size. The other two may be larger, in which case their extra
    // columns and rows are ignored.
    for (const auto& l : layers)
        if (l->Width() < w || l->Height() < h) return ReadStatus::size_mismatch;
    const std::size_t columns = static_cast<std::size_t>(w) / stepX;
    const std::size_t rows = static_cast<std::size_t>(h) / stepY;
    if (columns == 0 || rows == 0) return ReadStatus::empty_grid;
    Texture texture;
    texture.width = columns;
    texture.height = rows;
    texture.words.assign(columns * rows, 0);
    for (int k = 0; k < 3; ++k) {
        CFileLayer& layer = *layers[k];
        const double min = layer.Min(), range = layer.Max() - layer.Min();
        // Buffers follow this layer's own width, which can exceed w; sizing them by w would
        // overrun on a wider layer.
        const std::size_t lw = static_cast<std::size_t>(layer.Width());
        std::vector<unsigned char> line(static_cast<std::size_t>(layer.LineSize()));
        std::vector<double> pairs(IsComplex(layer.Type()) ? 2 * lw : 0), values(lw);
        for (std::size_t i = 0; i < rows; ++i) {
            if (!ReadRowValues(layer, static_cast<int>(i * stepY), component, line, pairs, values))
                return ReadStatus::read_error;
            // Layer k lands in bits 8k to 8k + 7, so bytes 0x10, 0x20 and 0x30 combine to
            // 0x302010. The OR relies on the words having been zeroed.
            for (std::size_t j = 0; j < columns; ++j)
                texture.words[i * columns + j] |=
                    static_cast<unsigned long>(TextureByte(values[j * stepX], min, range)) << (8 * k);
        }
    }
    for (auto& l : layers) l->Close();
    out = std::move(texture);
    return ReadStatus::ok;
}

}  // namespace reliefgl
