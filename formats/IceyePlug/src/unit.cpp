// Conversion of one ICEYE output unit.
#include <H5Cpp.h>

#include <cmath>
#include <exception>

#include "IceyeFormat.h"
#include "IceyeUnit.h"
#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include <filesystem>

#include "plat/files.h"

namespace iceye {

Output_unit::Output_unit(std::string name, int state, std::string file, std::string kind,
                         MetadataDocument doc)
    : Output_unit_simple(std::move(name), state, std::move(file)),
      m_kind(std::move(kind)),
      m_doc(std::move(doc)) {}

namespace {

bool calibrationFactor(const MetadataDocument& doc, double& k) {
    return MetadataNumber(doc, "calibration_factor", k) && k > 0.0;
}

// Beta or sigma nought in dB of a complex window (9 or 14) into a float raster.
template <class T>
void complexToDb(const CMemoryMapRDP& in, CMemoryMapRDP& out, const Window& w, double k,
                 const IncidencePolynomial* sigma) {
    for (int64_t r = 0; r < w.height; ++r) {
        const T* src = static_cast<const T*>(in.pGetRow(r));
        auto* dst = static_cast<float*>(out.pGetRow(r));
        for (int64_t c = 0; c < w.width; ++c) {
            const double i = src[2 * c], q = src[2 * c + 1];
            double power = (i * i + q * q) * k;
            if (sigma) power *= std::sin((*sigma)(static_cast<double>(w.x + c)) * M_PI / 180.0);
            dst[c] = static_cast<float>(PowerToDb(power));
        }
    }
}

}  // namespace

bool Output_unit::writeImage(const Window& w, CMeterInfoBase* progress, int& type) {
    if (progress) {
        progress->SetPos(0);
        progress->SetRange(0, static_cast<int>(w.height));
        progress->SetText(GetResourceString(kStrExport));
    }
    if (!IsSlc(m_doc)) {
        double k = 0;
        if (m_kind != "image" && !calibrationFactor(m_doc, k)) return false;
        return WriteGrdImage(ImagePathOf(m_doc), m_fileName, w, m_kind, k,
                             MakeIncidencePolynomial(m_doc), progress, type);
    }
    CMemoryMapRDP complex;
    if (ReadSlcWindow(ImagePathOf(m_doc), w, complex, progress) != kSlcOk) return false;
    const int stored = complex.iGetType();
    if (m_kind == "image") {
        type = stored;
        return complex.iWriteRDP(m_fileName.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr,
                                 progress) == 0;
    }
    double k = 0;
    if (!calibrationFactor(m_doc, k)) return false;
    CMemoryMapRDP db;
    if (!db.bCreateDataOfType(w.width, w.height, 7, 6)) return false;
    const IncidencePolynomial theta = MakeIncidencePolynomial(m_doc);
    const IncidencePolynomial* sigma = m_kind == "sigma" ? &theta : nullptr;
    if (stored == 9)
        complexToDb<float>(complex, db, w, k, sigma);
    else
        complexToDb<int16_t>(complex, db, w, k, sigma);
    complex.deleteData();
    type = 7;
    return db.iWriteRDP(m_fileName.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr, progress) == 0;
}

void Output_unit::Convert(const Subset* given, CMeterInfoBase* progress) {
    const int width = StringToInt(GetMetadataString(m_doc, "number_of_range_samples"));
    const int height = StringToInt(GetMetadataString(m_doc, "number_of_azimuth_samples"));
    const std::string& out = m_fileName;
    bool done = false;
    try {
        double k = 0;
        if (width > 0 && height > 0 && (m_kind == "image" || calibrationFactor(m_doc, k))) {
            const Window w = EffectiveWindow(given, width, height);
            int type = 0;
            if (writeImage(w, progress, type)) {
                const char* path = out.c_str();
                auto tag = [&](int id, const Bytes& b) {
                    if (!b.empty()) SetTag(path, id, static_cast<int>(b.size()), b.data());
                };
                tag(0, ImageTag(w, type));
                tag(303, WindowTag(w));
                tag(308, TransformTag(w));
                tag(1000, ProjectionTag());
                tag(1001, DatumTag());
                tag(302, CornersTag(m_doc));
                const Bytes geo = GeocodingRecordTag(m_doc, w);
                if (!geo.empty()) SetTag(path, 0, 309, static_cast<int>(geo.size()), geo.data());
                tag(305, CommonTag(m_doc));
                tag(307, ProductTag(m_doc));
                done = true;
            }
        }
    } catch (CException* e) {
        e->Delete();
    } catch (const H5::Exception&) {
    } catch (const std::exception&) {
    }
    // Nothing half-written stays behind.
    if (!done && !out.empty()) {
        std::error_code ec;
        std::filesystem::remove(out, ec);
    }
}

}  // namespace iceye
