// The product passport: value classes and the saved tree.
#include "XMLPasport.h"

#include <string>

#include "BXMLElement.h"

namespace {

// Returns null when iAddEl gives no element. Every AddTag below then returns early, so that
// section is left out and the save carries on.
BXMLElementW* Section(BXMLElementW& parent, const wchar_t* name) {
    BXMLElementW* e = parent.iAddEl();
    if (e) e->m_wstrName = name;
    return e;
}

// Writes a leaf element. When iAddEl gives null only this one value is missing, and no caller is
// told.
void Text(BXMLElementW& parent, const wchar_t* name, const std::wstring& text) {
    BXMLElementW* e = parent.iAddEl();
    if (!e) return;
    e->m_wstrName = name;
    e->m_wstrText = text;
}

std::wstring Int(int n) {
    return std::to_wstring(n);
}

}  // namespace

// The tag name comes from the caller because the same class is saved in two places: under the root
// and inside a Source.
void XMLPasportSpacecraft::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = Section(parent, name);
    if (!s) return;
    Text(*s, L"nSpacecraftNum", Int(m_nNum));
    Text(*s, L"cSpacecraftCode", m_code);
}

void XMLPasportReceive::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = Section(parent, name);
    if (!s) return;
    Text(*s, L"nReceiveStation", Int(m_station));
    Text(*s, L"nOrbitReceiveNum", Int(m_orbit));
    Text(*s, L"nPointingSessionNum", Int(m_session));
}

void XMLPasportProductLevel0_2::init() {
    // Read first, since the assignment of a fresh object overwrites every member. The zone is the
    // only setting that outlives the reset.
    const int zone = m_creationZone;
    *this = XMLPasportProductLevel0_2();
    m_creationZone = zone;
}

void XMLPasportProductLevel0_2::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = Section(parent, name);
    if (!s) return;
    Text(*s, L"cDataFile", m_dataFile);
    Text(*s, L"cQuickLookFile", m_qlFile);
    Text(*s, L"cOverlayFile", m_overlayFile);
    Text(*s, L"nQuickLookCompession", Int(m_qlCompression));
    Text(*s, L"cProductType", m_productType);
    Text(*s, L"nFormatType", Int(m_formatType));
    Text(*s, L"dCreationTime", BXMLElementW::s_wstrFromDateTime(m_creation, m_creationZone, 0));
    // An optional number is written only when its bit is set in m_flags. With the bit clear the
    // tag is absent, not zero, so setting a value without its bit has no effect on the saved tree.
    auto opt = [&](int32_t bit, const wchar_t* tag, double v) {
        if (m_flags & bit) Text(*s, tag, BXMLElementW::s_wstrFromDouble(v));
    };
    opt(kNomRangeRes, L"nNomRangeRes", m_nomRangeRes);
    opt(kNomRangeAz, L"nNomRangeAz", m_nomRangeAz);
    opt(kPixelSpacing, L"nPixelSpacing", m_pixelSpacing);
    opt(kLineSpacing, L"nLineSpacing", m_lineSpacing);
    opt(kLatSpacing, L"nLatSpacing", m_latSpacing);
    opt(kLongSpacing, L"nLongSpacing", m_longSpacing);
    // Tested apart from opt because opt formats doubles and this value is written as an integer.
    if (m_flags & kSpacingUnit)
        Text(*s, L"nSpacingUnit", BXMLElementW::s_wstrFromInt(m_spacingUnit));
    Text(*s, L"nWidth", BXMLElementW::s_wstrFromInt(m_width));
    Text(*s, L"nHeight", BXMLElementW::s_wstrFromInt(m_height));
    opt(kDopplerFreq, L"nDopplerFreq", m_dopplerFreq);
    opt(kDopplerAmbig, L"nDopplerAmbig", m_dopplerAmbig);
    Text(*s, L"nPartNumber", BXMLElementW::s_wstrFromInt(m_partNumber));
}

void XMLPasportSurveyLevel0_2::init() {
    const int zone = m_startZone;
    // The text is kept along with the zone. AddTag prefers it to m_start, so a text set before
    // init still decides the saved start time until it is emptied.
    const std::wstring text = m_startText;
    *this = XMLPasportSurveyLevel0_2();
    m_startZone = zone;
    m_startText = text;
}

void XMLPasportSurveyLevel0_2::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = Section(parent, name);
    if (!s) return;
    Text(*s, L"nBoardFrameNum", Int(m_boardFrame));
    Text(*s, L"nFrameNum", Int(m_frame));
    Text(*s, L"nOrbitSurveyNum", Int(m_orbit));
    Text(*s, L"nNumOnOrbit", Int(m_numOnOrbit));
    Text(*s, L"nSurveyMode", Int(m_mode));
    Text(*s, L"nSurveyType", Int(m_type));
    // A non-empty m_startText goes out exactly as stored; otherwise the time is formatted from
    // m_start, its zone and m_fraction.
    Text(*s, L"dStartTime",
         m_startText.empty() ? BXMLElementW::s_wstrFromDateTime(m_start, m_startZone, m_fraction)
                             : m_startText);
    Text(*s, L"nSensingPeriod", BXMLElementW::s_wstrFromDouble(m_sensing));
    Text(*s, L"nWaveLength", BXMLElementW::s_wstrFromDouble(m_wave));
    Text(*s, L"nPolarization", Int(m_polarization));
    Text(*s, L"nPass", Int(m_pass));
    Text(*s, L"nLookSide", BXMLElementW::s_wstrFromInt(m_lookSide));
    Text(*s, L"nIncedence", BXMLElementW::s_wstrFromDouble(m_incidence));
}

void XMLPasportSource::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = Section(parent, name);
    if (!s) return;
    // Code that looks this tag up must use the same U+0441, as a Latin c looks alike but compares
    // unequal.
    Text(*s, L"\u0441SrcFileName", m_srcFile);  // the first letter is the Cyrillic es
    Text(*s, L"nFormatType", m_formatType);
    // The bits are independent: flags 3 writes both sections, 2 only Receive, 0 neither.
    if (m_flags & 1) m_spacecraft.AddTag(*s, L"Spacecraft");
    if (m_flags & 2) m_receive.AddTag(*s, L"Receive");
}

// The members are default-constructed before the body runs, so the assignment finds an empty
// source list to free.
XMLPasportLevel0_2::XMLPasportLevel0_2(const XMLPasportLevel0_2& o) {
    *this = o;
}

XMLPasportLevel0_2& XMLPasportLevel0_2::operator=(const XMLPasportLevel0_2& o) {
    if (this == &o) return *this;
    std::vector<XMLPasportSource*> copies;
    copies.reserve(o.m_sources.size());
    // Each source is cloned, so both passports own separate objects and delete only their own. The
    // dereference relies on the list holding no null, which iAddSource refuses.
    for (const XMLPasportSource* s : o.m_sources) copies.push_back(new XMLPasportSource(*s));
    FreeSources();
    m_flags = o.m_flags;
    m_version = o.m_version;
    m_lastEdition = o.m_lastEdition;
    m_lastEditionZone = o.m_lastEditionZone;
    m_station = o.m_station;
    m_editor = o.m_editor;
    m_spacecraft = o.m_spacecraft;
    m_receive = o.m_receive;
    m_product = o.m_product;
    m_position = o.m_position;
    m_survey = o.m_survey;
    // The old pointers were deleted by FreeSources above; the list now takes over the clones
    // without copying them again.
    m_sources = std::move(copies);
    return *this;
}

XMLPasportLevel0_2::~XMLPasportLevel0_2() {
    FreeSources();
}

// The list owns its sources, so each must have come from new. Clearing it afterwards keeps deleted
// pointers from being reached by a later save or a second call.
void XMLPasportLevel0_2::FreeSources() {
    for (XMLPasportSource* s : m_sources) delete s;
    m_sources.clear();
}

// Resets in place instead of assigning a fresh object. m_lastEditionZone, m_spacecraft, m_receive
// and the source list are not touched.
void XMLPasportLevel0_2::init() {
    m_flags = 0;
    m_version.clear();
    m_lastEdition = 0;
    m_station = m_editor = 0;
    m_product.init();
    m_position.init();
    m_survey.init();
}

// Takes ownership: the caller must neither delete the source nor add the same pointer twice.
// Returns its zero-based position, so the third source gives 2; null adds nothing and gives -1.
int XMLPasportLevel0_2::iAddSource(XMLPasportSource* source) {
    if (!source) return -1;
    m_sources.push_back(source);
    return static_cast<int>(m_sources.size()) - 1;
}

// Builds the whole tree in a local root, then writes it once, leaving the passport unchanged.
// Product and Position are always attempted, while the other sections depend on their bIs tests.
int XMLPasportLevel0_2::iSaveToFileUTF8(const char* path) const {
    BXMLElementW root;
    root.m_wstrName = L"PRODUCT_ROOT";
    Text(root, L"Version", m_version);
    Text(root, L"dLastEditionDate", BXMLElementW::s_wstrFromDate(m_lastEdition, m_lastEditionZone));
    Text(root, L"nProcessingStation", Int(m_station));
    Text(root, L"nOrgEditor", Int(m_editor));
    if (bIsSpacecraft()) m_spacecraft.AddTag(root, L"Spacecraft");
    if (bIsReceive()) m_receive.AddTag(root, L"Receive");
    m_product.AddTag(root, L"Product");
    m_position.AddTag(root, L"Position");
    if (bIsSurvey()) m_survey.AddTag(root, L"Survey");
    if (bIsSources())
        for (const XMLPasportSource* s : m_sources) s->AddTag(root, L"Source");
    // Any nonzero result of the writer is reduced to 1, so callers learn that the save failed but
    // not why.
    return root.iSaveToFileUTF8(path) == 0 ? 0 : 1;
}
