/*
 * Collects the contents of a product passport in nested value records, then writes them out
 * through a single save call. A caller fills the records through the references the top-level
 * object hands out, appends source records to it and saves. Sections that may be absent carry a
 * flag separate from their data, so filling such a section and marking it present are two steps.
 * Most setters here just store their argument without a range check, so valid codes and units are
 * the caller's responsibility. The top-level object owns its source records through raw pointers,
 * which is why it declares its own copying and destruction.
 */
#pragma once
// The product passport: an XML description (PRODUCT_ROOT, UTF-8) of one processed radar
// product: its files, when and by which station it was made, the satellite and reception,
// size and spacings, the four corners and the centre of the scene, the survey parameters
// and the source products. Plain value classes with setters and getters; strings are wide,
// times 64-bit seconds since 1970 UTC, time zones minutes east of UTC, angles seconds of arc.
//
// The position section, XMLPasportPositionLevel0_2, is declared with the XML code (xml/).
#include <cstdint>
#include <string>
#include <vector>

#include "XMLPasportPositionLevel0_2.h"

// A forward declaration is enough because the AddTag methods take the element by reference.
class BXMLElementW;

// Held by value both in the passport and in each source record, so the two copies are independent
// and changing one leaves the other as it was.
class XMLPasportSpacecraft {
public:
    // Assigning a fresh object resets whatever has a default initialiser below, so a field added
    // later is covered without touching this line.
    void init() { *this = XMLPasportSpacecraft(); }
    void SetSpacecraftNum(int n) { m_nNum = n; }
    int nGetSpacecraftNum() const { return m_nNum; }
    // The non-const reference accepts only a named, modifiable string, although the string is
    // merely copied. A wide literal or a plain wide pointer goes to the overload below.
    void SetSpacecraftCode(std::wstring& s) { m_code = s; }
    // Null is stored as an empty string, because assigning a null pointer to std::wstring is
    // undefined.
    void SetSpacecraftCode(const wchar_t* s) { m_code = s ? s : L""; }
    const std::wstring& cGetSpacecraftCode() const { return m_code; }
    void AddTag(BXMLElementW& parent, const wchar_t* name) const;

private:
    int m_nNum = 0;
    std::wstring m_code;
};

class XMLPasportReceive {
public:
    void init() { *this = XMLPasportReceive(); }
    void SetReceiveStation(int n) { m_station = n; }
    int nGetReceiveStation() const { return m_station; }
    void SetOrbitReceiveNum(int n) { m_orbit = n; }
    int nGetOrbitReceiveNum() const { return m_orbit; }
    void SetPointingSessionNum(int n) { m_session = n; }
    int nGetPointingSessionNum() const { return m_session; }
    void AddTag(BXMLElementW& parent, const wchar_t* name) const;

private:
    // Zero is also the starting value, so an unset number cannot be told from one set to 0.
    int m_station = 0, m_orbit = 0, m_session = 0;
};

// Holds two kinds of value: plain fields, which read as their default until set, and optional
// ones, which have a bit in m_flags recording that a setter was called.
class XMLPasportProductLevel0_2 {
public:
    // Each constant is a separate bit so that they can be combined in m_flags; a new one must be
    // an unused power of two. Setting pixel and line spacing gives 0x10 | 0x20 = 0x30.
    enum : int32_t {
        kNomRangeRes = 0x4,
        kNomRangeAz = 0x8,
        kPixelSpacing = 0x10,
        kLineSpacing = 0x20,
        kDopplerFreq = 0x40,
        kDopplerAmbig = 0x80,
        kLatSpacing = 0x100,
        kLongSpacing = 0x200,
        kSpacingUnit = 0x400,
    };
    // Everything back to its default except the creation time zone.
    void init();

    // Taken by value and moved into place, so a temporary is not copied. A wide literal prefers
    // the pointer overload below, which also accepts null.
    void SetDataFile(std::wstring s) { m_dataFile = std::move(s); }
    void SetDataFile(const wchar_t* s) { m_dataFile = s ? s : L""; }
    const std::wstring& cGetDataFile() const { return m_dataFile; }
    // There is no pointer overload here or for the overlay file, so a wide pointer is first
    // converted to std::wstring and must not be null.
    void SetQuickLookFile(std::wstring s) { m_qlFile = std::move(s); }
    const std::wstring& cGetQuickLookFile() const { return m_qlFile; }
    void SetOverlayFile(std::wstring s) { m_overlayFile = std::move(s); }
    const std::wstring& cGetOverlayFile() const { return m_overlayFile; }
    void SetQuickLookCompession(int n) { m_qlCompression = n; }
    int iGetQuickLookCompession() const { return m_qlCompression; }
    void SetProductType(std::wstring& s) { m_productType = s; }
    void SetProductType(const wchar_t* s) { m_productType = s ? s : L""; }
    const std::wstring& cGetProductType() const { return m_productType; }
    void SetFormatType(int n) { m_formatType = n; }
    int iGetFormatType() const { return m_formatType; }
    void SetCreationTime(int64_t t) { m_creation = t; }
    int64_t dtGetCreationTime() const { return m_creation; }
    void SetCreationTimeTimeZone(int z) { m_creationZone = z; }
    int iGetCreationTimeTimeZone() const { return m_creationZone; }

// Generates the setter, getter and presence test of one optional value. The setter stores the
// value and raises its bit; the getter returns 0 while the bit is down. A value set to 0 therefore
// reads the same as an unset one, and only the presence test separates them: after
// SetPixelSpacing(0), dGetPixelSpacing() gives 0 but bIsPixelSpacing() is true. No generated
// method lowers a bit.
#define DARUR_PASSPORT_OPTIONAL(Set, Get, Is, member, bit, T) \
    void Set(T v) {                                           \
        member = v;                                           \
        m_flags |= bit;                                       \
    }                                                         \
    T Get() const {                                           \
        return (m_flags & bit) ? member : T(0);               \
    }                                                         \
    bool Is() const {                                         \
        return (m_flags & bit) != 0;                          \
    }
    // The member and the bit are passed separately and nothing ties them together, so each line
    // must pair a member with its own constant; a bit used twice would make two values appear
    // present together.
    DARUR_PASSPORT_OPTIONAL(SetNomRangeRes, dGetNomRangeRes, bIsNomRangeRes, m_nomRangeRes,
                            kNomRangeRes, double)
    DARUR_PASSPORT_OPTIONAL(SetNomRangeAz, dGetNomRangeAz, bIsNomRangeAz, m_nomRangeAz, kNomRangeAz,
                            double)
    DARUR_PASSPORT_OPTIONAL(SetPixelSpacing, dGetPixelSpacing, bIsPixelSpacing, m_pixelSpacing,
                            kPixelSpacing, double)
    DARUR_PASSPORT_OPTIONAL(SetLineSpacing, dGetLineSpacing, bIsLineSpacing, m_lineSpacing,
                            kLineSpacing, double)
    DARUR_PASSPORT_OPTIONAL(SetLatSpacing, dGetLatSpacing, bIsLatSpacing, m_latSpacing, kLatSpacing,
                            double)
    DARUR_PASSPORT_OPTIONAL(SetLongSpacing, dGetLongSpacing, bIsLongSpacing, m_longSpacing,
                            kLongSpacing, double)
    DARUR_PASSPORT_OPTIONAL(SetSpacingUnit, iGetSpacingUnit, bIsSpacingUnit, m_spacingUnit,
                            kSpacingUnit, int)
    DARUR_PASSPORT_OPTIONAL(SetDopplerFreq, dGetDopplerFreq, bIsDopplerFreq, m_dopplerFreq,
                            kDopplerFreq, double)
    DARUR_PASSPORT_OPTIONAL(SetDopplerAmbig, dGetDopplerAmbig, bIsDopplerAmbig, m_dopplerAmbig,
                            kDopplerAmbig, double)
#undef DARUR_PASSPORT_OPTIONAL

    void SetWidth(int n) {
        // Width, height and part number have no presence bit, so 0 may mean either unset or set to
        // 0.
        m_width = n;
    }
    int iGetWidth() const {
        return m_width;
    }
    void SetHeight(int n) {
        m_height = n;
    }
    int iGetHeight() const {
        return m_height;
    }
    void SetPartNumber(int n) {
        m_partNumber = n;
    }
    int iGetPartNumber() const {
        return m_partNumber;
    }
    void AddTag(BXMLElementW& parent, const wchar_t* name) const;

private:
    // Combination of the enum bits above; it decides whether the generated getters return the
    // stored member or 0.
    int32_t m_flags = 0;
    std::wstring m_dataFile, m_qlFile, m_overlayFile;
    int m_qlCompression = 0;
    std::wstring m_productType;
    int m_formatType = 0;
    int64_t m_creation = 0;
    int m_creationZone = 0;
    // Read through the generated getters, which hide the stored number while its bit is down.
    double m_nomRangeRes = 0, m_nomRangeAz = 0, m_pixelSpacing = 0, m_lineSpacing = 0,
           m_latSpacing = 0, m_longSpacing = 0;
    int m_spacingUnit = 0;
    int m_width = 0, m_height = 0;
    double m_dopplerFreq = 0, m_dopplerAmbig = 0;
    int m_partNumber = 0;
};

// Keeps the start time in two forms, a number with zone and fraction, and a ready-made text. The
// numeric setters empty the text so that it cannot outlive a change to the numbers.
class XMLPasportSurveyLevel0_2 {
public:
    // Everything back to its default except the start time zone and the start time text.
    void init();
    void SetBoardFrameNum(int n) { m_boardFrame = n; }
    int iGetBoardFrameNum() const { return m_boardFrame; }
    void SetFrameNum(int n) { m_frame = n; }
    int iGetFrameNum() const { return m_frame; }
    void SetOrbitSurveyNum(int n) { m_orbit = n; }
    int iGetOrbitSurveyNum() const { return m_orbit; }
    void SetNumOnOrbit(int n) { m_numOnOrbit = n; }
    int iGetNumOnOrbit() const { return m_numOnOrbit; }
    void SetSurveyMode(int n) { m_mode = n; }
    int iGetSurveyMode() const { return m_mode; }
    void SetSurveyType(int n) { m_type = n; }
    int iGetSurveyType() const { return m_type; }
    // A text written verbatim; setting the time, its zone or its fraction empties it.
    void SetStartTime(std::wstring& s) { m_startText = s; }
    // Setting the text leaves the numeric time untouched, so dtGetStartTime() still returns the
    // earlier number. Set the text last, since a later call to one of the numeric setters discards
    // it; null empties it.
    void SetStartTime(const wchar_t* s) { m_startText = s ? s : L""; }
    const std::wstring& wstrGetStartTime() const { return m_startText; }
    // An integer variable selects this overload, but a bare literal 0 is ambiguous with the
    // pointer overload and does not compile; write int64_t(0).
    void SetStartTime(int64_t t) {
        m_start = t;
        m_startText.clear();
    }
    int64_t dtGetStartTime() const { return m_start; }
    // Changes the zone without shifting the stored time. After SetStartTime(L"...") and then
    // SetStartTimeTimeZone(180), the zone is three hours east and the text is empty.
    void SetStartTimeTimeZone(int z) {
        m_startZone = z;
        m_startText.clear();
    }
    int iGetStartTimeTimeZone() const { return m_startZone; }
    // Kept apart from the whole seconds: half a second is 500000000. Values of a full second or
    // more are not carried into the time.
    void SetStartTime_FractionOfASecond(int f) {
        m_fraction = f;
        m_startText.clear();
    }
    int iStartTime_FractionOfASecond() const { return m_fraction; }
    void SetSensingPeriod(double v) { m_sensing = v; }
    double dGetSensingPeriod() const { return m_sensing; }
    void SetWaveLength(double v) { m_wave = v; }
    double dGetWaveLength() const { return m_wave; }
    void SetPolarization(int n) { m_polarization = n; }
    int iGetPolarization() const { return m_polarization; }
    void SetPass(int n) { m_pass = n; }
    int iGetPass() const { return m_pass; }
    void SetLookSide(int n) { m_lookSide = n; }
    int iGetLookSide() const { return m_lookSide; }
    void SetIncedence(double v) { m_incidence = v; }
    double dGetIncedence() const { return m_incidence; }
    void AddTag(BXMLElementW& parent, const wchar_t* name) const;

private:
    int m_boardFrame = 0, m_frame = 0, m_orbit = 0, m_numOnOrbit = 0, m_mode = 0, m_type = 0;
    std::wstring m_startText;
    int64_t m_start = 0;
    int m_startZone = 0;
    int m_fraction = 0;  // billionths of a second
    double m_sensing = 0, m_wave = 0;
    int m_polarization = 0, m_pass = 0, m_lookSide = 0;
    double m_incidence = 0;
};

// The flags say which of the two nested records count as present; the records themselves exist in
// either case.
class XMLPasportSource {
public:
    // Resets the flags and the two strings.
    void init() { m_flags = 0, m_srcFile.clear(), m_formatType.clear(); }
    // Raises the flag without filling anything. GetSpacecraft() does not raise it, so a caller
    // needs both calls, in either order.
    void SetSpacecraft() { m_flags |= 1; }
    void SetReceive() { m_flags |= 2; }
    bool bIsSpacecraft() const { return (m_flags & 1) != 0; }
    bool bIsReceive() const { return (m_flags & 2) != 0; }
    void SetSrcFileName(std::wstring& s) { m_srcFile = s; }
    void SetSrcFileName(const wchar_t* s) { m_srcFile = s ? s : L""; }
    const std::wstring& GetSrcFileName() const { return m_srcFile; }
    void SetFormatType(std::wstring& s) { m_formatType = s; }
    void SetFormatType(const wchar_t* s) { m_formatType = s ? s : L""; }
    const std::wstring& GetFormatType() const { return m_formatType; }
    // Returns the record itself for editing. init() above leaves it alone, so a reused source that
    // raises the flag again shows the old values unless they are overwritten.
    XMLPasportSpacecraft& GetSpacecraft() { return m_spacecraft; }
    XMLPasportReceive& GetReceive() { return m_receive; }
    void AddTag(BXMLElementW& parent, const wchar_t* name) const;

private:
    int32_t m_flags = 0;
    std::wstring m_srcFile, m_formatType;
    XMLPasportSpacecraft m_spacecraft;
    XMLPasportReceive m_receive;
};

// Root of the record tree. Product and position have no presence flag, unlike spacecraft, receive,
// survey and sources.
class XMLPasportLevel0_2 {
public:
    // Must be asked for explicitly, because declaring the copy constructor below removes the
    // implicit default constructor.
    XMLPasportLevel0_2() = default;
    // Memberwise copying would duplicate the raw pointers in m_sources and leave two passports
    // owning the same records. Declaring these also suppresses the implicit moves, so std::move on
    // a passport still copies.
    XMLPasportLevel0_2(const XMLPasportLevel0_2& other);
    XMLPasportLevel0_2& operator=(const XMLPasportLevel0_2& other);
    ~XMLPasportLevel0_2();

    // Resets flags, version, last edition date, station and editor and the product,
    // position and survey; spacecraft, receive and sources stay.
    void init();
    // Spacecraft plus survey gives 1 | 4 = 5. Adding a source through iAddSource is separate from
    // this group's SetSources(), whose flag can be tested with bIsSources().
    void SetSpacecraft() { m_flags |= 1; }
    void SetReceive() { m_flags |= 2; }
    void SetSurvey() { m_flags |= 4; }
    void SetSources() { m_flags |= 8; }
    bool bIsSpacecraft() const { return (m_flags & 1) != 0; }
    bool bIsReceive() const { return (m_flags & 2) != 0; }
    bool bIsSurvey() const { return (m_flags & 4) != 0; }
    bool bIsSources() const { return (m_flags & 8) != 0; }
    void SetVersion(std::wstring& s) { m_version = s; }
    void SetVersion(const wchar_t* s) { m_version = s ? s : L""; }
    const std::wstring& GetVersion() const { return m_version; }
    void SetLastEditionDate(int64_t t) { m_lastEdition = t; }
    int64_t dtGetLastEditionDate() const { return m_lastEdition; }
    void SetLastEditionDateTimeZone(int z) { m_lastEditionZone = z; }
    int iGetLastEditionDateTimeZone() const { return m_lastEditionZone; }
    void SetProcessingStation(int n) { m_station = n; }
    int nGetProcessingStation() const { return m_station; }
    void SetOrgEditor(int n) { m_editor = n; }
    int nGetOrgEditor() const { return m_editor; }
    // This and the next four getters return references into the passport, valid as long as it
    // lives. They are not const, so a const passport cannot hand them out, and editing through
    // them raises no flag.
    XMLPasportSpacecraft& GetSpacecraft() { return m_spacecraft; }
    XMLPasportReceive& GetReceive() { return m_receive; }
    XMLPasportProductLevel0_2& GetProduct() { return m_product; }
    XMLPasportPositionLevel0_2& GetPosition() { return m_position; }
    XMLPasportSurveyLevel0_2& GetSurvey() { return m_survey; }
    // i below iGetSourceCount().
    XMLPasportSource* GetSource(int i) { return m_sources[static_cast<size_t>(i)]; }
    // Valid indexes run from 0 to one less than this; GetSource does not check them.
    int iGetSourceCount() const { return static_cast<int>(m_sources.size()); }
    // Takes ownership of a new source record (appended last); the index, or -1 for null.
    int iAddSource(XMLPasportSource* source);

    // 0 written, 1 the file cannot be opened.
    int iSaveToFileUTF8(const char* path) const;

private:
    void FreeSources();
    int32_t m_flags = 0;
    std::wstring m_version;
    int64_t m_lastEdition = 0;
    int m_lastEditionZone = 0;
    int m_station = 0, m_editor = 0;
    XMLPasportSpacecraft m_spacecraft;
    XMLPasportReceive m_receive;
    XMLPasportProductLevel0_2 m_product;
    // Held by value, so its full definition is needed here and a forward declaration would not do.
    XMLPasportPositionLevel0_2 m_position;
    XMLPasportSurveyLevel0_2 m_survey;
    // A pointer obtained from GetSource still belongs to the passport, so the caller must not
    // delete it or keep it beyond the passport's life.
    std::vector<XMLPasportSource*> m_sources;  // owned
};
