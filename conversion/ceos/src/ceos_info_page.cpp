// The Information page of the CEOS import dialog: fields of the image file descriptor and
// of the data set summary of the leader (or trailer), read under their record descriptions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GeneralImportCEOSDlg.h"
#include "RDPFormat.h"
#include "StructureDescriptionRW.h"
#include "ceos_strings.h"
#include "plat/files.h"
#include "plat/resources.h"

namespace {

constexpr unsigned kImageDescriptor = 1328;
constexpr unsigned kLeaderDescriptor = 1346;
constexpr unsigned kSummary = 1344;
constexpr unsigned kTrailerDescriptor = 1326;

const DlgTemplate* info_template() {
    static const char* const en[18] = {"Product:",
                                       "Scene Date:",
                                       "Site name:",
                                       "Scene Center Latitude:",
                                       "Scene Center Longitude:",
                                       "Processing Facility ID:",
                                       "Number of Rows:",
                                       "Number of Columns:",
                                       "Data Type:",
                                       "Number of Bands:",
                                       "Scene Length, km:",
                                       "Scene Width, km:",
                                       "Pixel Spacing, m:",
                                       "Line Spacing, m:",
                                       "Ellipsoid Designator:",
                                       "Semimajor Axis, km:",
                                       "Semiminor Axis, km:",
                                       "Radar Wavelength, m:"};
    static const char* const ru[18] = {"Продукт:",
                                       "Дата съёмки:",
                                       "Район:",
                                       "Широта центра сцены:",
                                       "Долгота центра сцены:",
                                       "Код центра обработки:",
                                       "Число строк:",
                                       "Число столбцов:",
                                       "Тип данных:",
                                       "Число каналов:",
                                       "Длина сцены, км:",
                                       "Ширина сцены, км:",
                                       "Шаг по пикселю, м:",
                                       "Шаг по строке, м:",
                                       "Эллипсоид:",
                                       "Большая полуось, км:",
                                       "Малая полуось, км:",
                                       "Длина волны, м:"};
    const auto make = [](const char* const* labels) {
        DlgTemplate t;
        t.cx = 344;
        t.cy = 220;
        t.fontName = "MS Sans Serif";
        t.style = WS_CHILD;
        for (int i = 0; i < 18; ++i) {
            const int col = i / 9, row = i % 9;
            const int x = 6 + col * 170, y = 6 + row * 23;
            t.items.push_back({-1, DlgCtl::Static, labels[i], x, y, 160, 8});
            t.items.push_back(
                {kCeosInfoEditIds[i], DlgCtl::Edit, "", x, y + 9, 160, 12, ES_READONLY});
        }
        return t;
    };
    static const DlgTemplate e = make(en), r = make(ru);
    return plat::UiLanguage() == plat::kLangRussian ? &r : &e;
}

// One read record with the description it was read under.
struct Record {
    unsigned id = 0;
    std::vector<unsigned char> bytes;
    const BDecodeDataDSC* desc = nullptr;
    BDecodeDataDSC holder;

    bool read(const char* path, int offset, unsigned dsc, int order) {
        id = dsc;
        desc = CStructureDescriptionRW::FindDescription(id, hTransvertInstance, false, holder);
        if (!desc) return false;
        int extent = 0;
        for (int i = 0; i < desc->iGetCount(); ++i) {
            const DscField f = desc->GetField(i);
            const int es = f.type == 1 || f.type == 4 ? 4 : f.type == 2 ? 8 : f.length;
            if (f.number > 0 && es > 0)
                extent = std::max(extent, f.offsetR + (f.number - 1) * f.offsetNR + es);
        }
        bytes.assign(static_cast<size_t>(std::max(extent, 0)), 0);
        CStructureDescriptionRW rw;
        rw.SetIntelMotorola(order);
        return rw.ReadStructure(path, offset, bytes.data(), bytes.size(), id, "BINARY",
                                "transvert.dll") == 1;
    }
    // The field of that caption; false when the description has none.
    bool field(const char* name, DscField& out) const {
        if (!desc) return false;
        for (int i = 0; i < desc->iGetCount(); ++i)
            if (std::strcmp(desc->pcGetName(i), name) == 0) {
                out = desc->GetField(i);
                return out.offsetR >= 0;
            }
        return false;
    }
    std::string text(const char* name, size_t chars) const {
        DscField f;
        if (!field(name, f) || f.type != 3) return std::string();
        const size_t at = static_cast<size_t>(f.offsetR);
        const size_t n = std::min({chars, static_cast<size_t>(f.length),
                                   at < bytes.size() ? bytes.size() - at : size_t{0}});
        std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
        s = s.substr(0, s.find('\0'));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int integer(const char* name) const {
        DscField f;
        int32_t v = 0;
        if (field(name, f) && (f.type == 1 || f.type == 4) &&
            static_cast<size_t>(f.offsetR) + 4 <= bytes.size())
            std::memcpy(&v, bytes.data() + f.offsetR, 4);
        return v;
    }
    double real(const char* name) const {
        DscField f;
        double v = 0;
        if (field(name, f) && f.type == 2 && static_cast<size_t>(f.offsetR) + 8 <= bytes.size())
            std::memcpy(&v, bytes.data() + f.offsetR, 8);
        return v;
    }
};

std::string fmt_int(int v) {
    char b[32];
    std::snprintf(b, sizeof b, "%d", v);
    return b;
}

std::string fmt_real(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%lg", v);
    return b;
}

}  // namespace

int CheckRecordOrder(const char* path, int* order) {
    if (order) *order = 0;
    if (!path || !plat::FileExists(path)) return 0;
    RDPFileSource f(path);
    unsigned char h[12];
    if (!f.bIsOpen() || !f.bReadAt(0, h, sizeof h)) return 0;
    uint32_t seq, len;
    std::memcpy(&seq, h, 4);
    std::memcpy(&len, h + 8, 4);
    if (seq == 1 && len != 0) return 1;
    seq = __builtin_bswap32(seq);
    len = __builtin_bswap32(len);
    if (seq == 1 && len != 0) {
        if (order) *order = 1;
        return 1;
    }
    return 0;
}

CGeneralImportCEOSInfoDlg::CGeneralImportCEOSInfoDlg(CGeneralImportCEOSDlg* owner,
                                                     CEOSImportStruct* record)
    : CDialog(info_template(), owner), m_owner(owner), m_record(record) {}

int CGeneralImportCEOSInfoDlg::FillInformation() {
    const std::string prompt = CeosString(kStrInputLeader);
    for (int i = 0; i < 18; ++i) {
        const int id = kCeosInfoEditIds[i];
        if (id == 1375 || id == 1376 || id == 1377 || id == 1378) continue;
        SetDlgItemText(id, prompt.c_str());
    }
    SetDlgItemText(1375, fmt_int(m_record->m_Height).c_str());
    SetDlgItemText(1376, fmt_int(m_record->m_Width).c_str());
    SetDlgItemText(1377, "");
    SetDlgItemText(1378, "");
    const CString leader = m_owner->GetLeaderFilePath();
    const CString trailer = m_owner->GetTrailerFilePath();
    const char* image = m_record->m_ImageFile.GetString();
    if (!plat::FileExists(image) || !CheckRecordOrder(image, &m_byteOrder)) return 1;
    Record descriptor;
    if (!descriptor.read(image, 0, kImageDescriptor, m_byteOrder)) return 1;
    SetDlgItemText(1377, descriptor.text("Data type identifier", 28).c_str());

    if (!plat::FileExists(leader.GetString()) || !CheckRecordOrder(image, &m_byteOrder)) return 1;
    Record head;
    if (!head.read(leader.GetString(), 0, kLeaderDescriptor, m_byteOrder)) return 1;
    Record summary;
    CStructureDescriptionRW rw;
    if (head.integer("Number of data set summary records") != 0) {
        const int at = rw.GetSourceLength(kLeaderDescriptor, hTransvertInstance);
        if (!summary.read(leader.GetString(), at, kSummary, m_byteOrder)) return 1;
    } else {
        Record tail;
        if (!plat::FileExists(trailer.GetString()) ||
            !tail.read(trailer.GetString(), 0, kTrailerDescriptor, m_byteOrder))
            return 1;
        if (tail.integer("Number of dataset summary records") != 0) {
            const int at = rw.GetSourceLength(kTrailerDescriptor, hTransvertInstance);
            if (!summary.read(trailer.GetString(), at, kSummary, m_byteOrder)) return 1;
        } else {
            // An empty summary: texts empty, numbers 0.
            summary.desc = CStructureDescriptionRW::FindDescription(kSummary, hTransvertInstance,
                                                                    false, summary.holder);
        }
    }
    SetDlgItemText(1369, summary.text("Product type specifier", 32).c_str());
    SetDlgItemText(1370, summary.text("Scene GMT center time", 32).c_str());
    SetDlgItemText(1371, summary.text("Site name", 32).c_str());
    SetDlgItemText(1372, fmt_real(summary.real("Processed scene geodetic latitude, deg")).c_str());
    SetDlgItemText(1373, fmt_real(summary.real("Processed scene geodetic longitude, deg")).c_str());
    SetDlgItemText(1374, summary.text("Processing facility identifier", 16).c_str());
    SetDlgItemText(1378, fmt_int(summary.integer("Number of SAR polarization channels")).c_str());
    SetDlgItemText(1379, fmt_real(summary.real("Processed scene length, km")).c_str());
    SetDlgItemText(1380, fmt_real(summary.real("Processed scene width, km")).c_str());
    SetDlgItemText(1381, fmt_real(summary.real("Pixel spacing, meters")).c_str());
    SetDlgItemText(1382, fmt_real(summary.real("Line spacing, meters")).c_str());
    SetDlgItemText(1834, summary.text("Ellipsoid designator", 16).c_str());
    SetDlgItemText(1385, fmt_real(summary.real("Ellipsoid semimajor, km")).c_str());
    SetDlgItemText(1386, fmt_real(summary.real("Ellipsoid semiminor, km")).c_str());
    SetDlgItemText(1387, fmt_real(summary.real("Radar wavelength, meters")).c_str());
    return 1;
}
