#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "plat/files.h"
#include "MeterInfo.h"
#include "PluginStrings.h"
#include "SentinelReader.h"

namespace sentinel {

namespace {

// libpng's reader and the file, released on every way out (the cancellation included).
struct PngReading {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> rgba;
    ~PngReading() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// Decodes a PNG into blue, green, red bytes per pixel; false leaves the outputs empty. With a
// progress object, one step per decoded row; its cancellation passes through.
bool DecodeQuickLook(const std::string& path, int& width, int& height, std::vector<uint8_t>& bgr,
                     CMeterInfoBase* meter, const std::string& text) {
    width = height = 0;
    bgr.clear();
    PngReading r;
    if (!IsRegularFile(path)) return false;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info) return false;
    std::vector<uint8_t>& rgba = r.rgba;
    png_uint_32 w = 0, h = 0;
    int passes = 1;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_set_user_limits(r.png, 20000, 20000);
    png_read_info(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info);
    png_set_strip_16(r.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(r.png, r.info) < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_RGB ||
        colour == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(w) * 4) png_error(r.png, "layout");
    rgba.resize(size_t(w) * h * 4);
    if (meter) {
        meter->SetText(text.c_str());
        meter->SetRange(0, int(h));
        meter->SetPos(0);
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 i = 0; i < h; ++i) {
            png_read_row(r.png, rgba.data() + size_t(i) * w * 4, nullptr);
            if (meter && pass == passes - 1) meter->StepIt();
        }
    png_read_end(r.png, nullptr);
    width = int(w);
    height = int(h);
    bgr.resize(size_t(w) * h * 3);
    for (size_t p = 0; p < size_t(w) * h; ++p) {
        bgr[p * 3] = rgba[p * 4 + 2];
        bgr[p * 3 + 1] = rgba[p * 4 + 1];
        bgr[p * 3 + 2] = rgba[p * 4];
    }
    return true;
}

std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::string SafeNamePart(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            c == '-' || c == '_')
            out += c;
    return out;
}

int SentinelPlug::GetWidth() const {
    int v = 0;
    if (const ManifestFileEntry* e = first())
        e->Int("product.imageAnnotation.imageInformation.numberOfSamples", v);
    return v;
}

int SentinelPlug::GetHeight() const {
    int v = 0;
    if (const ManifestFileEntry* e = first())
        e->Int("product.imageAnnotation.imageInformation.numberOfLines", v);
    return v;
}

const ManifestFileEntry* SentinelPlug::first() const {
    for (const ManifestFileEntry& e : m_manifest.entries)
        if (Convertible(e)) return &e;
    return m_manifest.entries.empty() ? nullptr : &m_manifest.entries[0];
}

// A product may lack some of the measurements its manifest lists: those present convert.
bool SentinelPlug::Usable() const {
    for (const ManifestFileEntry& e : m_manifest.entries)
        if (Convertible(e)) return true;
    return false;
}

bool SentinelPlug::Convertible(const ManifestFileEntry& e) {
    return e.annotation && !e.measurementPath.empty() && plat::FileExists(e.measurementPath);
}

void SentinelPlug::FillProduct(SentinelProduct& p, const std::string& outputPath) {
    p.manifestPath = m_manifest.manifestPath;
    static const ManifestFileEntry kNone;
    const ManifestFileEntry& e = first() ? *first() : kNone;
    p.mission = e.Text("product.adsHeader.missionId");
    p.productType = e.Text("product.adsHeader.productType");
    p.mode = e.Text("product.adsHeader.mode");
    p.startTime = e.Text("product.adsHeader.startTime");
    p.stopTime = e.Text("product.adsHeader.stopTime");
    e.Int("product.adsHeader.absoluteOrbitNumber", p.absoluteOrbit);
    e.Int("product.adsHeader.missionDataTakeId", p.dataTakeId);
    p.pass = e.Text("product.generalAnnotation.productInformation.pass");
    p.projection = e.Text("product.generalAnnotation.productInformation.projection");
    p.width = GetWidth();
    p.height = GetHeight();
    p.pixelValue = e.Text("product.imageAnnotation.imageInformation.pixelValue");
    p.outputPixels = e.Text("product.imageAnnotation.imageInformation.outputPixels");
    e.Double("product.imageAnnotation.imageInformation.rangePixelSpacing", p.rangePixelSpacing);
    e.Double("product.imageAnnotation.imageInformation.azimuthPixelSpacing", p.azimuthPixelSpacing);

    if (!m_manifest.quickLookPath.empty())
        try {
            if (!DecodeQuickLook(m_manifest.quickLookPath, p.previewWidth, p.previewHeight, p.preview,
                                 m_quickLookMeter, m_quickLookText)) {
                p.preview.clear();
                p.previewWidth = p.previewHeight = 0;
            }
        } catch (const std::exception&) {  // e.g. no memory for the picture: no preview
            p.preview.clear();
            p.previewWidth = p.previewHeight = 0;
        }

    const std::pair<int, std::string> rows[] = {
        {28092, p.mission},
        {28093, p.productType},
        {28106, p.mode},
        {28094, p.startTime},
        {28095, p.stopTime},
        {28096, std::to_string(p.absoluteOrbit)},
        {28097, std::to_string(p.dataTakeId)},
        {28098, PlugAnnotationValue(p.pass)},
        {28099, PlugAnnotationValue(p.projection)},
        {28100, std::to_string(p.width)},
        {28101, std::to_string(p.height)},
        {28102, PlugAnnotationValue(p.pixelValue)},
        {28103, PlugAnnotationValue(p.outputPixels)},
        {28104, Num(p.rangePixelSpacing)},
        {28105, Num(p.azimuthPixelSpacing)},
    };
    for (const auto& [id, value] : rows) p.parameters.emplace_back(PlugString(id), value);

    p.xmlPages.emplace_back(PlugString(28010), m_manifest.manifestPath);
    for (size_t i = 0; i < m_manifest.entries.size(); ++i)
        p.xmlPages.emplace_back(PlugString(28047) + std::to_string(i + 1),
                                m_manifest.entries[i].annotationPath);

    // Output names: folder and stem of the output path, the image number when the product
    // has several measurements, the output extension.
    const size_t slash = outputPath.find_last_of("/\\");
    const size_t dot = outputPath.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? outputPath.substr(0, dot) : outputPath;
    const std::string ext = hasExt ? outputPath.substr(dot) : std::string();
    for (const ManifestFileEntry& m : m_manifest.entries) {
        if (!Convertible(m)) {
            p.missing.push_back(m.measurementPath.empty() ? m.annotationPath : m.measurementPath);
            continue;
        }
        const int type = m.GetPixelType();
        if (type != kPixU16 && type != kPixS16 && type != kPixCS16) continue;
        std::string suffix;
        if (m_manifest.entries.size() >= 2)
            suffix = "_" + SafeNamePart(m.Text("product.adsHeader.imageNumber"));
        auto unit = std::make_shared<OutputUnitSentinel>(m, stem + suffix + ext);
        unit->SetState(1);
        p.units.push_back(std::move(unit));
    }
}

}  // namespace sentinel
