#pragma once
// The frame of the CEOS import plug-ins: one import format (sub-format 0) over one CEOS
// product family, filled by each plug-in with its texts, ids, dialog kind and reader
// (CeosReader.h). Each plug-in builds its own CeosPlugin, so its remembered records and its
// busy flag are its own.
//
// Remembered records: one CEOSImportStruct and the family's extra record, from load to
// unload. Preparing them for an image path P (commands 11 and 13): when imagePath differs
// from P (exact text) both are cleared; imagePath = P; each companion path that is empty
// becomes the family's file name in P's folder, and a companion path that names no file is
// emptied (a path the user chose for the same product is kept while its file exists);
// productType, pictureId and the family's callbacks are set; nullPath is never filled.
// Every access to the records takes the frame's lock; the dialog and the conversion work
// on copies, so no lock is held while a window is shown or a conversion runs.
//
// Busy flag: set for the whole of a conversion (command 13), cleared on every way out.
// While it is set the file test, command 1, the size query of commands 11 and 13 and a
// second command 13 show the family's busy message and answer 0.
//
// Commands (sub-format 0 only; every other index answers 0 to everything):
//   1  the image size and pixel type; also into the remembered width, height and
//      productType. 0 when the file is missing, the frame is busy or the size cannot be read.
//   2, 3  the five stretch modes, for a family that lists them.
//   8, 9  one output sub-format, "Internal format" / "rdp" (the frame of PlugFrame).
//   11 option word 1 (a family with in-place reading): the in-place read fields of the
//      caller's view; any other option word: the records prepared, the image size from the
//      size query, the CEOS import dialog shown modally; 1 on OK, 0 on Cancel or failure.
//   13 0 for a target sub-format other than 0, a missing input, a busy frame, and (after the
//      reader's ExplainRefusal) an image file not of the family or whose size does not read;
//      a path other than the remembered one is prepared afresh with the whole image as window, the
//      remembered one converts with what the dialog left. The capability word when the
//      reader wrote the output; its failure shows the family's "Unable create output file"
//      and answers 0; an exception answers 0 without a message.
//   0x40000 (a family with that capability bit): the reader's scene geo-reference; the
//      capability word.
// Every other command answers the capability word and writes nothing.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "CeosReader.h"
#include "GeneralImportCEOSDlg.h"
#include "ImportPlugin.h"
#include "plat/wintypes.h"

namespace ceosframe {

// The string ids of a family's own table; 0 for a text the family does not show.
struct CeosTextIds {
    unsigned formatName = 0;    // format name and dialog title
    unsigned caption = 0;       // caption of every message box
    unsigned busy = 0;          // "Import process should be finished first !"
    unsigned importFailed = 0;  // "Unable create output file !"
    unsigned badFiles = 0;      // "Input correct CEOS file names !" (the size callback failed)
    unsigned badLeader = 0;     // the leader check refused the chosen file
    unsigned badTrailer = 0;
    unsigned badVdf = 0;
    unsigned badNull = 0;
    unsigned thirdTab = 0;  // title of the dialog's third tab
};

// Which file checks the dialog gets (a control without a check stays disabled).
enum CeosChecks : unsigned {
    kCheckLeader = 0x1,
    kCheckTrailer = 0x2,
    kCheckVdf = 0x4,
    kCheckNull = 0x8,
    kCheckSize = 0x10,  // the size callback
};

struct CeosFamily {
    HINSTANCE module = nullptr;  // the plug-in's module: its strings and its picture
    CeosTextIds texts;
    unsigned long caps = 0;
    const char* ext = "001";
    int dialogKind = 0;  // page kind of CGeneralImportCEOSDlg
    int pictureId = 0;
    unsigned checks = 0;
    // Companion files looked for beside the image file; null: not looked for.
    const char* leaderName = "LEA_01.001";
    const char* trailerName = "TRA_01.001";
    const char* vdfName = "VDF_DAT.001";
    bool inPlace = false;       // command 11 option word 1 fills the in-place read fields
    bool stretchModes = false;  // commands 2 and 3 list the five stretch modes
};

// The callbacks a record carries: functions of one plug-in (see CallbacksOf).
struct CeosCallbacks {
    int (*leader)(const char*) = nullptr;
    int (*trailer)(const char*) = nullptr;
    int (*vdf)(const char*) = nullptr;
    int (*null)(const char*) = nullptr;
    int (*size)(CEOSImportStruct*) = nullptr;
};

class CeosPlugin : public plugframe::ImportPlugin {
public:
    // extra may be null (a family without an extra record).
    CeosPlugin(const CeosFamily& family, ReaderFactory reader, CeosCallbacks callbacks,
               std::unique_ptr<CeosExtra> extra = nullptr);

    char* FormatName(int index) override;
    int FormatTest(int index, const char* path) override;

    // The dialog's callbacks: each builds a reader, shows the family's message on refusal.
    // A file check accepts an empty path (no file chosen).
    int CheckLeader(const char* path);
    int CheckTrailer(const char* path);
    int CheckVdf(const char* path);
    int CheckNull(const char* path);
    int CheckSize(CEOSImportStruct* record);

    // Copies of the remembered records, and the busy flag, as they stand.
    CEOSImportStruct Remembered() const;
    std::unique_ptr<CeosExtra> RememberedExtra() const;
    bool Busy() const { return m_busy.load(); }

    const CeosFamily& Family() const { return m_family; }
    // The family's text of id in the user's language.
    CString Text(unsigned id) const;
    // A message box with the family's text and caption.
    void Message(unsigned id) const;

protected:
    bool Serves(int index) const override { return index == 0; }
    unsigned long FileInfo(const char* path, FormatFileInfo& info) override;
    unsigned long OpenView(const char* path, void* data, int64_t param) override;
    unsigned long Import(const char* path, ImportRequest* request) override;
    unsigned long OtherCommand(int command, const char* path, void* data, int64_t param) override;

private:
    // The size query: false when the file is missing, the frame busy or the size unreadable.
    bool QueryInfo(const std::string& path, CeosFileInfo& info, int* productType,
                   bool whileBusy = false);
    // Steps of the preparation; the caller holds the lock.
    void ClearLocked();
    void PrepareLocked(const std::string& path, int productType);
    unsigned long InPlace(const std::string& path, CreateViewStruct& view);
    unsigned long Dialog(const std::string& path, int64_t param);

    CeosFamily m_family;
    ReaderFactory m_reader;
    CeosCallbacks m_callbacks;
    mutable std::mutex m_lock;
    CEOSImportStruct m_record;
    std::unique_ptr<CeosExtra> m_extra;
    std::atomic<bool> m_busy{false};
};

// The record callbacks of the plug-in that Plugin() returns, one set of functions per
// plug-in:   CeosPlugin& Plugin() { static CeosPlugin p(family, reader, CallbacksOf<&Plugin>());
// ... }
template <auto Plugin>
CeosCallbacks CallbacksOf() {
    struct F {
        static int Leader(const char* p) { return Plugin().CheckLeader(p); }
        static int Trailer(const char* p) { return Plugin().CheckTrailer(p); }
        static int Vdf(const char* p) { return Plugin().CheckVdf(p); }
        static int Null(const char* p) { return Plugin().CheckNull(p); }
        static int Size(CEOSImportStruct* r) { return Plugin().CheckSize(r); }
    };
    return {F::Leader, F::Trailer, F::Vdf, F::Null, F::Size};
}

// The in-place read fields of a view for an image laid out as info says (line records of
// a prefix and the pixels): window, decimation and offset as the view asks, big-endian.
// False, the view untouched, for an empty image, a negative window origin or strides
// that do not fit the view's 32-bit fields.
bool FillInPlaceFields(const CeosFileInfo& info, CreateViewStruct& view);

}  // namespace ceosframe
