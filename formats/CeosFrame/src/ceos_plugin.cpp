// The command function, file test and dialog callbacks of a CEOS plug-in.
#include <cstdint>
#include <cstring>
#include <string>

#include "CeosPlugin.h"
#include "CreateViewStruct.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/mfc/exceptions.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace ceosframe {

namespace {

// The stretch modes of commands 2 and 3: parameter bits and the base library's text.
struct StretchMode {
    // Copied into the code field of the caller's ChannelKindInfo. The first three modes share code
    // 0, so a mode is told apart by its index, not by its code.
    int code;
    int textId;
};
// The position in this table is the index asked for with command 3: index 3 gives code 1 and text
// 303. OtherCommand writes the count 5 and the bound 4 as plain numbers, so a row added here needs
// both changed.
constexpr StretchMode kStretchModes[] = {{0, 302}, {0, 305}, {0, 306}, {1, 303}, {6, 304}};

std::string PathText(const char* path) {
    return path ? path : "";
}

// The busy flag for the length of one conversion; Acquired() is false when another one
// already holds it.
class BusyScope {
public:
    // The exchange sets the flag and reads its old value in one atomic step, so of two conversions
    // starting together just one sees false and acquires it. The other writes true over true,
    // which changes nothing.
    explicit BusyScope(std::atomic<bool>& flag) : m_flag(flag), m_acquired(!flag.exchange(true)) {}
    ~BusyScope() {
        // A scope that did not acquire the flag leaves it alone; clearing it here would end the
        // busy state of the conversion still running.
        if (m_acquired) m_flag.store(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool Acquired() const { return m_acquired; }

private:
    std::atomic<bool>& m_flag;
    bool m_acquired;
};

}  // namespace

CeosPlugin::CeosPlugin(const CeosFamily& family, ReaderFactory reader, CeosCallbacks callbacks,
                       std::unique_ptr<CeosExtra> extra)
    : ImportPlugin(family.caps),
      m_family(family),
      m_reader(reader),
      m_callbacks(callbacks),
      m_extra(std::move(extra)) {
    // FormatName writes to names[0] without checking the size, so the one entry has to exist from
    // here on. Its text is loaded there, on request.
    names = {""};
    exts = {family.ext ? family.ext : ""};
    ResetCEOSImportStruct(m_record);
    if (m_extra) m_extra->Reset();
}

CString CeosPlugin::Text(unsigned id) const {
    return GetResourceString(m_family.module, static_cast<int>(id));
}

void CeosPlugin::Message(unsigned id) const {
    // Callers pass their id without testing it; an id of 0 is how a family keeps a refusal silent.
    if (id == 0) return;
    RMessageBox(static_cast<HWND>(nullptr), Text(id).GetString(),
                Text(m_family.texts.caption).GetString(), MB_OK | MB_ICONEXCLAMATION);
}

char* CeosPlugin::FormatName(int index) {
    if (index != 0) return nullptr;
    // The text is loaded again on each call into the same entry. The pointer handed out leads into
    // that entry, so a later call can invalidate it.
    names[0] = Text(m_family.texts.formatName).GetString();
    return names[0].data();
}

int CeosPlugin::FormatTest(int index, const char* path) {
    // The file is looked for before the busy flag is read, so a missing path answers 0 without a
    // message even during a conversion.
    if (index != 0 || !path || !plat::FileExists(path)) return 0;
    if (m_busy.load()) {
        Message(m_family.texts.busy);
        return 0;
    }
    // Product type 0 is a valid type; only a negative one means that the file is not of the
    // family.
    return m_reader()->ProductType(path) >= 0 ? 1 : 0;
}

// Writes info and productType only when everything has been read. Import passes whileBusy as true
// because it holds the busy flag itself and would otherwise be refused by its own conversion.
bool CeosPlugin::QueryInfo(const std::string& path, CeosFileInfo& info, int* productType,
                           bool whileBusy) {
    if (!plat::FileExists(path)) return false;
    if (!whileBusy && m_busy.load()) {
        Message(m_family.texts.busy);
        return false;
    }
    auto reader = m_reader();
    const int type = reader->ProductType(path);
    if (type < 0) return false;
    // Read into a local first, so that a reader failing halfway leaves the caller's info as it
    // was.
    CeosFileInfo read;
    if (!reader->FileInfo(path, read)) return false;
    info = read;
    if (productType) *productType = type;
    return true;
}

// --- Dialog callbacks ------------------------------------------------------------------
// The dialog checks every path on OK, chosen or not: an empty path is a file not chosen,
// which the conversion does without.

int CeosPlugin::CheckLeader(const char* path) {
    // The tests run left to right, so no reader is built for a null or empty path. A reader that
    // does not override TestLeader refuses every other path, since the base version returns false;
    // the three checks below work the same way.
    if (!path || !*path || m_reader()->TestLeader(path)) return 1;
    Message(m_family.texts.badLeader);
    return 0;
}

int CeosPlugin::CheckTrailer(const char* path) {
    if (!path || !*path || m_reader()->TestTrailer(path)) return 1;
    Message(m_family.texts.badTrailer);
    return 0;
}

int CeosPlugin::CheckVdf(const char* path) {
    if (!path || !*path || m_reader()->TestVdf(path)) return 1;
    Message(m_family.texts.badVdf);
    return 0;
}

int CeosPlugin::CheckNull(const char* path) {
    if (!path || !*path || m_reader()->TestNull(path)) return 1;
    Message(m_family.texts.badNull);
    return 0;
}

// The size goes into the record passed in, which for the dialog is its working copy and not
// m_record, so no lock is needed. On failure the record's size fields are not written here.
int CeosPlugin::CheckSize(CEOSImportStruct* record) {
    int width = 0, height = 0;
    if (record && m_reader()->ReadDimensions(*record, width, height)) {
        record->m_Width = width;
        record->m_Height = height;
        return 1;
    }
    Message(m_family.texts.badFiles);
    return 0;
}

// --- Remembered records ------------------------------------------------------------------

CEOSImportStruct CeosPlugin::Remembered() const {
    // The returned copy is made before the lock is released, so it can't mix fields from two
    // preparations.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_record;
}

std::unique_ptr<CeosExtra> CeosPlugin::RememberedExtra() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_extra ? m_extra->Copy() : nullptr;
}

// --- Commands ----------------------------------------------------------------------------

unsigned long CeosPlugin::FileInfo(const char* path, FormatFileInfo& info) {
    CeosFileInfo read;
    int type = 0;
    if (!QueryInfo(PathText(path), read, &type)) return 0;
    info.width = read.width;
    info.height = read.height;
    info.type = read.pixelType;
    // Taken only after QueryInfo has returned, because that call may show the busy message and
    // reads the file.
    std::lock_guard<std::mutex> lock(m_lock);
    m_record.m_Width = read.width;
    m_record.m_Height = read.height;
    m_record.m_ProductFlags = type;
    return caps;
}

unsigned long CeosPlugin::OpenView(const char* path, void* data, int64_t param) {
    const std::string image = PathText(path);
    auto* request = static_cast<OpenViewRequest*>(data);
    if (m_family.inPlace && request && request->mode == 1) {
        // An in-place request without a view ends here with 0; it does not fall through to the
        // dialog.
        if (!request->view) return 0;
        return InPlace(image, *request->view);
    }
    return Dialog(image, param);
}

unsigned long CeosPlugin::InPlace(const std::string& path, CreateViewStruct& view) {
    CeosFileInfo info;
    if (!QueryInfo(path, info, nullptr)) return 0;
    return FillInPlaceFields(info, view) ? 1 : 0;
}

unsigned long CeosPlugin::Dialog(const std::string& path, int64_t param) {
    CeosFileInfo info;
    int type = 0;
    if (!QueryInfo(path, info, &type)) return 0;
    CEOSImportStruct record;
    std::unique_ptr<CeosExtra> extra;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The shared record is prepared before the dialog opens and stays prepared after Cancel.
        // What the user edits are the copies made below, so Cancel drops only those edits.
        PrepareLocked(path, type);
        m_record.m_Width = info.width;
        m_record.m_Height = info.height;
        record = m_record;
        if (m_extra) extra = m_extra->Copy();
    }
    if (g_iGetTypeApp() == 1 || !plat::ui::EnsureApplication()) return 0;
    // In dialog mode the command's integer parameter carries the handle of the parent window.
    CWnd* parent = CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<intptr_t>(param)));
    CGeneralImportCEOSDlg dialog(parent, Text(m_family.texts.formatName), &record,
                                 m_family.dialogKind, extra ? extra->Data() : nullptr,
                                 Text(m_family.texts.thirdTab));
    if (dialog.DoModal() != IDOK) return 0;
    // Runs on the copy without the lock. The reader may still change the record here, and a false
    // result drops the user's choices although OK was pressed.
    if (!m_reader()->AfterDialog(record)) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    // A conversion of another product since the dialog opened keeps its own records.
    if (m_record.m_ImageFile != record.m_ImageFile) return 0;
    m_record = record;
    // The copy is null only for a family without an extra record, and then m_extra is null as
    // well.
    if (extra) m_extra = std::move(extra);
    return 1;
}

unsigned long CeosPlugin::Import(const char* path, ImportRequest* request) {
    if (!request || request->targetFormat != 0 || !path || !plat::FileExists(path)) return 0;
    const std::string image = path;
    // Lives until the function returns, so each return below, and an exception too, clears the
    // flag.
    BusyScope busy(m_busy);
    if (!busy.Acquired()) {
        Message(m_family.texts.busy);
        return 0;
    }
    CEOSImportStruct record;
    std::unique_ptr<CeosExtra> extra;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A remembered path skips this whole block: its type, size and companion files are not
        // looked up again, and the window left by the dialog or by an earlier conversion is used.
        if (m_record.m_ImageFile != image.c_str()) {
            // Cleared before the query, so a refused image also discards the choices remembered
            // for the previous product.
            ClearLocked();
            CeosFileInfo info;
            int type = 0;
            if (!QueryInfo(image, info, &type, true)) {
                m_reader()->ExplainRefusal(image);
                return 0;
            }
            PrepareLocked(image, type);
            m_record.m_Width = info.width;
            m_record.m_Height = info.height;
            // The window becomes the whole image: a product of 100 by 50 gets origin 0, 0 and size
            // 100 by 50.
            m_record.m_SubsetLeft = m_record.m_SubsetTop = 0;
            m_record.m_SubsetWidth = info.width;
            m_record.m_SubsetHeight = info.height;
        }
        // The conversion gets copies so that the lock can be released before it starts.
        record = m_record;
        if (m_extra) extra = m_extra->Copy();
    }
    int written = 0;
    try {
        written = m_reader()->Convert(image, *request, record, extra ? extra->Data() : nullptr);
    } catch (CException* e) {
        // The windowing library throws these by pointer, so the handler has to release the object.
        e->Delete();
        return 0;
    }
    if (written <= 0) {
        // A result of -1 passes without a message, since the reader has already shown its own.
        if (written == 0) Message(m_family.texts.importFailed);
        return 0;
    }
    return caps;
}

// Each case ends in the capability word, also when it wrote nothing, so the answer does not tell a
// caller whether its data was filled.
unsigned long CeosPlugin::OtherCommand(int command, const char* path, void* data, int64_t param) {
    switch (command) {
        case kCmdChannelKindCount:
            if (m_family.stretchModes && data) *static_cast<int*>(data) = 5;
            break;
        case kCmdChannelKindInfo: {
            auto* kind = static_cast<ChannelKindInfo*>(data);
            // The index comes from the caller and is checked before it reaches the table; outside
            // 0 to 4 the struct stays untouched.
            if (!m_family.stretchModes || !kind || kind->index < 0 || kind->index > 4) break;
            const StretchMode& mode = kStretchModes[kind->index];
            kind->code = mode.code;
            // The buffer size is taken from the field itself, which works only while text is an
            // array and not a pointer.
            GetResourceString(mode.textId, kind->text, sizeof kind->text);
            break;
        }
        case kCmdRowCoordinates:
            if (caps & kCapRowCoordinates)
                m_reader()->SceneGeoReference(PathText(path), data, param);
            break;
        default:
            break;
    }
    return caps;
}

}  // namespace ceosframe
