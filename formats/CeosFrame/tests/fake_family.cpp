// The fake CEOS family of the frame tests, and its two plug-ins.
#include "fake_family.h"

#include "plat/module.h"
#include "plat/resources.h"

namespace fakeceos {

namespace {

// Builds two plug-ins on the CEOS frame from one reader class, so that tests can tell their state
// apart. Both families come from Family, with a shift of 0 or 100 on the ids, and each plug-in is
// a static made on first use. The image queries of Reader rest on ReadImage, the companion file
// tests on StartsWith. Convert writes no output file: it records its arguments in the shared Log,
// under the log's lock, and answers with the result a test has set there.
const plat::StringEntry kEnglish[] = {
    {kStrName, "CEOS Fake"},
    {kStrCaption, "Fake data import"},
    {kStrFailed, "Unable create output file !"},
    {kStrBadFiles, "Input correct CEOS file names !"},
    {kStrBusy, "Import process should be finished first !"},
    {kStrThirdTab, "Fake features"},
    {kStrBadLeader, "Input correct LEADER file name !"},
    {kStrBadTrailer, "Input correct TRAILER file name !"},
    {kStrBadVdf, "Input correct VDF file name !"},
    {kStrName + 100, "CEOS Fake-B"},
    {kStrCaption + 100, "Fake-B data import"},
    {kStrBusy + 100, "B: Import process should be finished first !"},
    {kStrFailed + 100, "B: Unable create output file !"},
};
const plat::StringEntry kRussian[] = {
    {kStrName, "CEOS Подделка"},
};
// Stands above kRegistration, and statics of one file are initialised in order, so the strings are
// announced before the first plug-in is registered.
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

std::unique_ptr<ceosframe::CeosReader> NewReader() {
    return std::make_unique<Reader>();
}

// The name id is 27901 for shift 0 and 28001 for shift 100, the picture id 27900 and 28000. The
// ninth text id stays 0 for both.
ceosframe::CeosFamily Family(unsigned shift) {
    ceosframe::CeosFamily f;
    f.module = plat::ThisModule();
    f.texts = {kStrName + shift,       kStrCaption + shift,  kStrBusy + shift,
               kStrFailed + shift,     kStrBadFiles + shift, kStrBadLeader + shift,
               kStrBadTrailer + shift, kStrBadVdf + shift,   0,
               kStrThirdTab + shift};
    f.caps = kCaps;
    f.ext = "001";
    f.dialogKind = 6;
    f.pictureId = kPicture + static_cast<int>(shift);
    f.checks = ceosframe::kCheckLeader | ceosframe::kCheckTrailer | ceosframe::kCheckVdf |
               ceosframe::kCheckSize;
    f.inPlace = true;
    f.stretchModes = true;
    return f;
}

}  // namespace

Log& TheLog() {
    static Log log;
    return log;
}

ceosframe::CeosFamily FamilyA() {
    return Family(0);
}
ceosframe::CeosFamily FamilyB() {
    return Family(100);
}

ceosframe::CeosPlugin& PluginA() {
    static ceosframe::CeosPlugin p(FamilyA(), NewReader, ceosframe::CallbacksOf<&PluginA>(),
                                   std::make_unique<ceosframe::CeosExtraOf<Extra>>());
    return p;
}
ceosframe::CeosPlugin& PluginB() {
    static ceosframe::CeosPlugin p(FamilyB(), NewReader, ceosframe::CallbacksOf<&PluginB>());
    return p;
}

// False for a missing file, fewer than three numbers or another first word. The out values may
// already be written by then, so use them only after true.
bool ReadImage(const std::string& path, int& type, int& width, int& height) {
    std::ifstream in(path);
    std::string magic;
    return in >> magic >> type >> width >> height && magic == "FAKE";
}

// Failure is -1 because 0 is a product type the tests use.
int Reader::ProductType(const std::string& path) {
    int type = 0, width = 0, height = 0;
    return ReadImage(path, type, width, height) ? type : -1;
}

bool Reader::FileInfo(const std::string& path, ceosframe::CeosFileInfo& info) {
    int type = 0;
    if (!ReadImage(path, type, info.width, info.height) || info.width <= 0) return false;
    info.pixelType = type == 1 ? 14 : 3;
    info.pixelSize = type == 1 ? 4 : 2;
    // With this prefix a line of a type 1 image 1000 pixels wide takes 192 + 1000 * 4 = 4192
    // bytes.
    info.linePrefix = 192;
    info.dataOffset = 16444;
    return true;
}

bool Reader::ReadDimensions(const CEOSImportStruct& record, int& width, int& height) {
    int type = 0;
    return ReadImage(record.m_ImageFile.GetString(), type, width, height) &&
           !record.m_LeaderFile.IsEmpty();
}

int Reader::Convert(const std::string& image, const ImportRequest& request,
                    const CEOSImportStruct& record, void* extra) {
    Log& log = TheLog();
    std::function<void()> during;
    {
        // The hook is copied under the lock but run outside it: it may block or throw, and a test
        // may replace log.during meanwhile. A throwing hook leaves no entry in conversions.
        std::lock_guard<std::mutex> l(log.lock);
        during = log.during;
    }
    if (during) during();
    std::lock_guard<std::mutex> l(log.lock);
    Conversion c{image, request.outputPath ? request.outputPath : "", record, {}};
    // The pointer must be to an Extra, the type PluginA gives to CeosExtraOf; on null the entry
    // keeps its empty Extra.
    if (extra) c.extra = *static_cast<Extra*>(extra);
    log.conversions.push_back(c);
    return log.result;
}

bool Reader::StartsWith(const std::string& path, const char* magic) {
    std::ifstream in(path);
    std::string word;
    // rfind with position 0 can match only at the start, so this is a prefix test: "LEA_X" passes
    // for "LEA", "XLEA" does not.
    return in >> word && word.rfind(magic, 0) == 0;
}

// The registration of the first plug-in, as its module makes it while it loads.
const plugframe::Registration<&PluginA> kRegistration("FakeCeosPlug.dll");

}  // namespace fakeceos

// Qt's font library keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
