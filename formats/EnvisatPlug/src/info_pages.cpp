// The information rows and text pages of the Envisat formats, and the stand-in host of the
// property dialog.
#include <cstdio>
#include <memory>

#include "EnvisatPages.h"
#include "EnvisatProduct.h"
#include "EnvisatRecords.h"
#include "EnvisatStrings.h"
#include "ImportPagesB.h"
#include "PropertyDlg.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"

namespace envisat {

namespace {

constexpr double kLight = 2.997928e8;

// Windows edit controls break lines only at CR LF, so each LF gets a CR in front. NUL bytes become
// spaces, as the text is later passed as a C string and would end at the first one.
std::string crlf(const std::vector<char>& raw) {
    std::string out;
    out.reserve(raw.size() + raw.size() / 16);
    for (char c : raw) {
        if (c == '\n') out += '\r';
        out += c == '\0' ? ' ' : c;
    }
    return out;
}

// Returns an empty string for a range outside the file or a failed read, so the page is still
// shown, without text.
std::string rawText(const RDPByteSource& file, int64_t offset, int64_t length) {
    if (offset < 0 || length <= 0 || length > file.i64Size() - offset) return {};
    std::vector<char> raw(static_cast<size_t>(length));
    if (!file.bReadAt(offset, raw.data(), raw.size())) return {};
    return crlf(raw);
}

std::string format(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

void row(ITransvert* d, unsigned id, const std::string& value) {
    d->AddInfoRow(EnvisatText(id).c_str(), value.c_str());
}

// A null value is what distinguishes a heading from a row with an empty value.
void heading(ITransvert* d, const std::string& name) {
    d->AddInfoRow(name.c_str(), nullptr);
}

// Fills the host in a fixed order: the extra ASAR page, the two header pages, the parameters page,
// then the rows. The order of the InsertPage calls is the order of the pages in PropertyHost.
void showInfo(const char* path, ITransvert* d, bool asar) {
    if (!path || !d) return;
    EnvisatFileInfo info;
    if (asar)
        TestAsarProduct(path, &info);
    else
        TestAuxLsmFile(path, &info);
    RDPFileSource file(path);
    if (!file.bIsOpen()) return;
    asaHeader mph, sph;
    // The result is not checked. Headers that cannot be read give empty values, and the rows still
    // appear.
    ReadN1Headers(file, mph, sph);
    const std::string mphText = rawText(file, 0, kMphSize);
    const std::string sphText = rawText(file, kMphSize, mph.Int("SPH_SIZE"));

    if (asar) {
        auto page = std::make_unique<CNoughtDlg>(path, ModuleNoughtChoices());
        page->Create();
        // release() hands the page to the host, which must delete it from here on.
        d->InsertPage(EnvisatText(kStrNoughtTab).c_str(), page.release());
    }
    for (const std::string* text : {&mphText, &sphText}) {
        auto page = std::make_unique<CTextPage>(*text);
        page->Create();
        d->InsertPage(text == &mphText ? "MPH" : "SPH", page.release());
    }
    if (CWnd* param = d->GetParamPage()) {
        param->SetDlgItemText(kIdProductName, mph.Value("PRODUCT").c_str());
        if (auto* picture = dynamic_cast<CStatic*>(param->GetDlgItem(kIdPicture))) {
            // A static control shows a bitmap only with the SS_BITMAP type. The handle belongs to
            // a static object in ProductBitmap, so it stays valid after this function returns.
            picture->ModifyStyle(SS_TYPEMASK, SS_BITMAP);
            picture->SetBitmap(static_cast<HBITMAP>(ProductBitmap().GetSafeHandle()));
        }
    }

    heading(d, EnvisatText(kStrProduct));
    row(d, kStrDescription, sph.Value("SPH_DESCRIPTOR"));
    row(d, kStrStation, mph.Value("ACQUISITION_STATION"));
    row(d, kStrCenter, mph.Value("PROC_CENTER"));
    // Twenty characters hold a time such as "01-JAN-2003 10:20:30" and leave out the fraction of a
    // second.
    row(d, kStrProcTime, mph.Value("PROC_TIME").substr(0, 20));
    heading(d, GetResourceString(384).GetString());
    if (asar) row(d, kStrDataType, sph.Value("DATA_TYPE") + "," + sph.Value("SAMPLE_TYPE"));
    row(d, kStrWidth, std::to_string(static_cast<uint32_t>(info.width)));
    row(d, kStrHeight, std::to_string(static_cast<uint32_t>(info.height)));
    // The rows from here on describe radar data and are meant for ASAR products only.
    if (!asar) return;

    MainProcessing main;
    // The wavelength is the speed of light over the frequency: 5.331e9 Hz gives 0.056236 m. The
    // test for zero prevents a division by zero, and the row is then left out.
    if (ReadMainProcessing(file, sph, main) == ReadResult::kRead && main.radarFrequency != 0)
        row(d, kStrWavelength, format("%.6f", kLight / main.radarFrequency));
    if (info.mdsCount < 2) {
        row(d, kStrPolarization, sph.Value("MDS1_TX_RX_POLAR"));
    } else {
        const std::string label = EnvisatText(kStrPolarization);
        d->AddInfoRow((label + " 1").c_str(), sph.Value("MDS1_TX_RX_POLAR").c_str());
        d->AddInfoRow((label + " 2").c_str(), sph.Value("MDS2_TX_RX_POLAR").c_str());
    }
    heading(d, EnvisatText(kStrScene));
    const float rs = static_cast<float>(sph.Real("RANGE_SPACING"));
    const float az = static_cast<float>(sph.Real("AZIMUTH_SPACING"));
    const std::string undefined = EnvisatText(kStrUndefined);
    // A spacing that is missing or not numeric reads as 0 and is shown as undefined; the scene
    // size that depends on it is treated the same way.
    row(d, kStrRangeSpacing, rs != 0 ? format("%.3f", rs) : undefined);
    row(d, kStrAzimuthSpacing, az != 0 ? format("%.3f", az) : undefined);
    // Pixels times metres, shown in kilometres: 8000 pixels at 12.5 m give 100.000.
    row(d, kStrSceneWidth, rs != 0 ? format("%.3f", info.width * double(rs) * 0.001) : undefined);
    row(d, kStrSceneLength, az != 0 ? format("%.3f", info.height * double(az) * 0.001) : undefined);
    MapProjection map;
    if (ReadMapProjection(file, sph, map) == ReadResult::kRead) {
        heading(d, EnvisatText(kStrEllipsoid));
        row(d, kStrEllipsoidName, map.ellipsoid);
        // The record stores the axes in metres, as the labels say.
        row(d, kStrSemiminor, format("%.3f", map.semiMinor));
        row(d, kStrSemimajor, format("%.3f", map.semiMajor));
    }
}

// The parameters page of the stand-in host: the product name and its picture.
class ParamPage : public CDialog {
public:
    ParamPage() {
        m_tmpl.cx = 320;
        m_tmpl.cy = 60;
        m_tmpl.style = WS_CHILD;
        m_tmpl.fontName = "MS Sans Serif";
        m_tmpl.items = {
            {kIdPicture, DlgCtl::Static, "", 6, 6, 40, 40, SS_SUNKEN},
            {kIdProductName, DlgCtl::Static, "", 52, 20, 262, 10},
        };
        SetTemplate(&m_tmpl);
    }

private:
    // Held as a member because SetTemplate receives its address, so it has to last as long as the
    // dialog.
    DlgTemplate m_tmpl;
};

}  // namespace

// The picture of the parameters page, drawn once: a radar swath beside the ground track.
const CBitmap& ProductBitmap() {
    static CBitmap bitmap;
    // The static initialiser runs once, so later calls return the finished bitmap without drawing.
    // If the bitmap cannot be created, the drawing is not tried again.
    static const bool drawn = [] {
        constexpr int n = 64;
        if (!bitmap.CreateDIBSection24(n, n)) return false;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The swath: a band leaning to the right of the track.
                const int u = x - y / 3;
                // Later tests overwrite earlier ones, so the satellite covers the track and the
                // track covers the swath.
                COLORREF c = RGB(24, 48, 96);
                // u runs from 27 to 49 here, so red reaches 188 and green 189, both within a byte.
                if (u > 26 && u < 50) c = RGB(90 + 2 * u, 140 + u, 200);
                if (x >= 6 && x <= 9 && y > 2) c = RGB(230, 230, 230);             // the track
                if (x >= 3 && x <= 12 && y >= 2 && y <= 7) c = RGB(250, 200, 60);  // the satellite
                bitmap.SetPixel(x, y, c);
            }
        return true;
    }();
    (void)drawn;
    return bitmap;
}

// Keeps its own copy of the text, since the edit control does not exist until the dialog is
// created.
CTextPage::CTextPage(std::string text) : m_text(std::move(text)) {
    m_tmpl.cx = 320;
    m_tmpl.cy = 164;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {kIdTextEdit, DlgCtl::Edit, "", 4, 4, 312, 156, ES_MULTILINE | ES_READONLY | WS_VSCROLL}};
    SetTemplate(&m_tmpl);
}

CTextPage::~CTextPage() = default;

// The base call comes first, and the text goes into the edit control after it.
BOOL CTextPage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kIdTextEdit, m_text.c_str());
    return TRUE;
}

void ShowAsarInfo(const char* path, ITransvert* dialog) {
    showInfo(path, dialog, true);
}

void ShowAuxLsmInfo(const char* path, ITransvert* dialog) {
    showInfo(path, dialog, false);
}

// Creates the two fixed pages first, so they precede every inserted page. m_param and m_info are
// extra pointers to pages that m_pages also holds; they must not be deleted separately.
PropertyHost::PropertyHost() {
    auto param = std::make_unique<ParamPage>();
    param->Create();
    m_param = param.release();
    m_pages.push_back({EnvisatText(kStrParameters), m_param});
    auto info = std::make_unique<frontb::CPropList>();
    info->Create();
    m_info = info.release();
    m_pages.push_back({EnvisatText(kStrInformation), m_info});
}

PropertyHost::~PropertyHost() {
    // After Run the pages belong to the sheet, and deleting them here would free them twice.
    if (m_given) return;
    for (Page& p : m_pages) {
        p.page->DestroyWindow();
        delete p.page;
    }
}

CDialog* PropertyHost::GetParamPage() {
    return m_param;
}

// Takes ownership of the page in every case: a dialog is kept in m_pages, anything else is
// destroyed at once, and a null page is ignored.
void PropertyHost::InsertPage(const char* caption, CWnd* page) {
    auto* dialog = dynamic_cast<CDialog*>(page);
    if (dialog) {
        m_pages.push_back({caption ? caption : "", dialog});
    } else if (page) {  // the sheet shows dialogs only; what it cannot show is not kept
        page->DestroyWindow();
        delete page;
    }
}

void PropertyHost::AddInfoRow(const char* name, const char* value) {
    // A null value is passed on unchanged because it marks a heading; only a null name is
    // replaced.
    m_info->AddRow(name ? name : "", value);
}

INT_PTR PropertyHost::Run() {
    frontb::SheetPageListB pages;
    // The entries point at the captions inside m_pages, so m_pages must not change while the sheet
    // is in use.
    for (const Page& p : m_pages) pages.push_back({p.caption.c_str(), p.page});
    // Set before the sheet is built, so the destructor leaves the pages alone from this point on,
    // whatever DoModal returns.
    m_given = true;
    // The sheet keeps the caption's address.
    const std::string caption = EnvisatText(kStrProperties);
    frontb::CPropertyDlg sheet(pages, nullptr, caption.c_str());
    return sheet.DoModal();
}

}  // namespace envisat
