// CGeoReferenceData in the per-user settings and in the raster records of tags 1000 and 1001.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GeoReferenceData.h"
#include "KZRegKey.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"

namespace {
const char* const kValueNames[7] = {"ProjectionIndex", "DatumIndex", "scale", "c_lon",
                                    "lat_origin",      "fe",         "fn"};
}

int CGeoReferenceData::SaveData(const CString& key) const {
    if (!m_param) return 0;
    char texts[7][64];
    std::snprintf(texts[0], 64, "%d", m_projection);
    std::snprintf(texts[1], 64, "%d", m_datum);
    if (m_projection == 3 || m_projection == 4) {
        const auto* p = static_cast<const PrjParamTM*>(m_param);
        if (m_projection == 4)
            std::snprintf(texts[2], 64, "%lf", p->scale);
        else
            std::snprintf(texts[2], 64, "1");
        std::snprintf(texts[3], 64, "%lf", p->centralMeridian);
        std::snprintf(texts[4], 64, "%lf", p->originLatitude);
        std::snprintf(texts[5], 64, "%ld", static_cast<long>(p->falseEasting));
        std::snprintf(texts[6], 64, "%ld", static_cast<long>(p->falseNorthing));
    } else {
        const auto* p = static_cast<const PrjParamUTM*>(m_param);
        if (m_projection == 2)
            std::snprintf(texts[2], 64, "%ld", static_cast<long>(p->zone));
        else
            std::snprintf(texts[2], 64, "1");
        std::snprintf(texts[3], 64, "%lf", p->d1);
        std::snprintf(texts[4], 64, "%lf", p->d2);
        std::snprintf(texts[5], 64, "%ld", static_cast<long>(p->hemisphere));
        std::snprintf(texts[6], 64, "%ld", static_cast<long>(p->zone));
    }
    CKZRegKey reg;
    bool ok = reg.Create(HKEY_CURRENT_USER, key) != 0;
    for (int i = 0; ok && i < 7; ++i) ok = reg.SetStringValue(texts[i], kValueNames[i]) != 0;
    reg.Close();
    if (!ok) {
        RMessageBox(static_cast<HWND>(nullptr), GetResourceString(211), " ", 0);
        return 0;
    }
    return 1;
}

int CGeoReferenceData::LoadData(const CString& key) {
    CString values[7] = {"1", "3", "1", "0", "0", "0", "0"};
    CKZRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, key)) {
        for (int i = 0; i < 7; ++i) {
            CString text;
            if (reg.GetStringValue(text, kValueNames[i]) && !text.IsEmpty())
                values[i] = text.Left(255);
        }
        reg.Close();
    }
    CreateGeoInfo(std::atoi(values[0]), std::atoi(values[1]));
    if (!m_param) return 1;
    if (m_projection == 3 || m_projection == 4) {
        auto* p = static_cast<PrjParamTM*>(m_param);
        p->scale = std::atof(values[2]);
        p->centralMeridian = std::atof(values[3]);
        p->originLatitude = std::atof(values[4]);
        p->falseEasting = std::atoi(values[5]);
        p->falseNorthing = std::atoi(values[6]);
    } else {
        auto* p = static_cast<PrjParamUTM*>(m_param);
        p->d1 = std::atof(values[3]);
        p->d2 = std::atof(values[4]);
        p->hemisphere = std::atoi(values[5]);
        p->zone = std::atoi(values[6]);
    }
    return 1;
}

bool ValidProjectionTag(const void* bytes, int size) {
    if (!bytes || size < static_cast<int>(sizeof(ProjectionParamTag))) return false;
    ProjectionParamTag r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.size != static_cast<int32_t>(sizeof r) || r.version != 1) return false;
    if (!memchr(r.name, 0, sizeof r.name)) return false;
    return std::isfinite(r.scale) && std::isfinite(r.param1) && std::isfinite(r.param2) &&
           std::fabs(r.param1) <= 1.0e9 && std::fabs(r.param2) <= 1.0e9 &&
           std::fabs(r.scale) <= 1.0e6;
}

bool ValidDatumTag(const void* bytes, int size) {
    if (!bytes || size < static_cast<int>(sizeof(DatumParamTag))) return false;
    DatumParamTag r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.size != static_cast<int32_t>(sizeof r) || r.version != 1) return false;
    if (!memchr(r.datumName, 0, sizeof r.datumName) ||
        !memchr(r.ellipsName, 0, sizeof r.ellipsName))
        return false;
    return std::isfinite(r.axisKm) && std::isfinite(r.invFlattening);
}

int ReadProjectionTag(const char* path, ProjectionParamTag* record) {
    if (!path || !record) return 0;
    if (GetSizeTag(path, 0, kProjectionParamTagId) != static_cast<int>(sizeof *record)) return 0;
    ProjectionParamTag r{};
    if (!GetTag(path, 0, kProjectionParamTagId, sizeof r, &r)) return 0;
    if (!ValidProjectionTag(&r, sizeof r)) return 0;
    *record = r;
    return 1;
}

int ReadDatumTag(const char* path, DatumParamTag* record) {
    if (!path || !record) return 0;
    if (GetSizeTag(path, 0, kDatumParamTagId) != static_cast<int>(sizeof *record)) return 0;
    DatumParamTag r{};
    if (!GetTag(path, 0, kDatumParamTagId, sizeof r, &r)) return 0;
    if (!ValidDatumTag(&r, sizeof r)) return 0;
    *record = r;
    return 1;
}

int WriteProjectionTag(const char* path, const ProjectionParamTag& record) {
    return path ? SetTag(path, 0, kProjectionParamTagId, sizeof record, &record) : 0;
}

int WriteDatumTag(const char* path, const DatumParamTag& record) {
    return path ? SetTag(path, 0, kDatumParamTagId, sizeof record, &record) : 0;
}
