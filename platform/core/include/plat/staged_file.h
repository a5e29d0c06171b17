#pragma once
// The creation or replacement of an output file as one step. Open makes a new file beside the
// target (same folder, a unique hidden name ".<name>.<pid>.XXXXXX.part" with the writer's
// process id, created exclusively, with the mode the target would get: that of the file it
// replaces, else 0666 less the umask). The
// writer writes and seeks in it through the descriptor, a stdio stream or its own open of
// TempPath(). Commit renames it over the target; Abort, a failed Commit or destruction without
// Commit removes the temporary. So a kill, a crash or a full disk leaves the old file or
// nothing under the target's name, never a torn one: the rename alone gives that, no sync is
// needed for it. While
// open, the temporary is registered for removal on SIGINT/SIGTERM/SIGHUP (plat/termination.h);
// a SIGKILL leaves it behind, hidden, never under the target's name, and the next Open in the
// same folder (in any process) removes it once no process of that id runs: only files of this
// user of exactly that form, never one of a running process, whatever target they stage.
//
// The sync rule (one function decides it for every commit below): a file is synced, and its
// folder after the rename, only where old data is at stake or the user asks for it. A file the
// programs keep (settings, profiles: StagedKind::kKeptFile) and a journal always are; an
// output is when it replaces a file; a new output is renamed without a sync (a power cut may
// then leave it incomplete, never a replaced file) unless durable outputs are asked for
// (DurableOutputs).
//
// StagedSet does the same for files that belong together (a shapefile's .shp/.shx/.dbf):
// each member is staged beside its target and all are renamed only once every one is written.
// Members of one folder are renamed under a journal, a hidden file beside them
// (".<first name>.<pid>.XXXXXX.journal", synced before the first rename, removed after the
// last): when the writer ends between two renames, the next Open in that folder (or
// FinishStagedSets) completes the renames, so the folder holds the old set or the new one.
// Only a regular file or nothing at the target is replaced (plat::CheckOutputTarget).
//
// A file written over a long time and read back by its name meanwhile (an .rdp whose tags are
// set while its rows go in) is published: within this process, StagedName of the target (as
// CFile, InputFile and MappedFile resolve it) names the staged file until Commit or Abort;
// other processes see the old file or nothing.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// What a staged file is, for the sync rule.
enum class StagedKind {
    kOutput,    // an output: synced when it replaces a file or durable outputs are asked for
    kKeptFile,  // a file the programs keep (settings, profiles): always synced
};

// Whether new outputs are synced before they take their names: the user's setting
// "DurableOutputs" (a DWORD, nonzero for yes) under "SOFTWARE\Quorvane Darur\General", read
// once per process when first needed, unless SetDurableOutputs came first (the console's
// --sync, the options sheet as it applies the setting).
bool DurableOutputs();
void SetDurableOutputs(bool durable);

namespace detail {
bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode,
                         const std::function<void()>& beforeRename);
}

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile() { Abort(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile(StagedFile&& o) noexcept;
    StagedFile& operator=(StagedFile&& o) noexcept;

    // kOk; kAccessDenied when the target is not a regular file or absent, or the folder is
    // not writable; kNotFound when the folder is missing; kIoError otherwise.
    int Open(const std::string& target, StagedKind kind = StagedKind::kOutput);
    bool IsOpen() const { return fd_ >= 0 || !temp_.empty(); }
    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }
    int Descriptor() const { return fd_; }
    // A stream on the descriptor ("w+b"), made on first use and owned here; null when not open.
    FILE* Stream();
    // Closes the descriptor and the stream (flushing it) but keeps the temporary, for writers
    // that reopen TempPath() themselves. False when the flush or close failed.
    bool CloseDescriptor();
    // Flush, fsync where the sync rule asks, rename over the target, then (after a sync) fsync
    // of the folder. kOk; kIoError when a step failed (the temporary is removed and the target
    // is as it was).
    int Commit();
    // Removes the temporary; the target is untouched. Nothing when not open.
    void Abort();
    // Makes StagedName(Target()) name the temporary in this process until Commit or Abort.
    void Publish();

    // Runs in Commit after the sync, before each rename, with the path renamed to (tests die
    // or fail there).
    static void SetBeforeRenameHook(std::function<bool(const std::string& target)> hook);
    // Runs after every fsync of this file's commits, sets, folders and journals, with the path
    // synced: a temporary, a journal or a folder (tests).
    static void SetSyncHook(std::function<void(const std::string& path)> hook);

private:
    friend class StagedSet;
    friend bool detail::WriteFileAtomically(const std::string&, const std::string&, unsigned,
                                            const std::function<void()>&);
    int Sync();    // flush and close, fsync where the rule asks; the temporary stays
    int Rename();  // the hook, the rename and (after a sync) the folder's sync
    void Unpublish();
    StagedKind kind_ = StagedKind::kOutput;
    bool failed_ = false;
    bool synced_ = false;
    bool published_ = false;
    int fd_ = -1;
    int termination_ = -1;
    FILE* stream_ = nullptr;
    std::string target_, temp_;
};

// Completes the renames of the sets whose writers ended in folder between two renames, and
// removes their journals (a torn journal, written when no rename had begun, is removed alone).
// The number of sets completed. StagedFile::Open and StagedFolder::Open do this for the
// target's folder; readers of a set call it before opening one.
int FinishStagedSets(const std::string& folder);

// Renames names, regular files in staging, over their namesakes in the folder that holds
// staging: a hidden folder of this process there whose name carries its process id (as
// StagedFolder's does). Each file is synced first where the
// sync rule asks; several are renamed under a journal that also names staging for removal, so
// that a writer ending between two renames leaves them to the next Open in that folder (or
// FinishStagedSets). Like an Open, it first completes the sets and removes the temporaries
// that ended writers left in that folder. staging itself stays for the caller to remove.
// kOk; kInvalidArgument when staging is not such a folder or a name not a regular file in
// it; kAccessDenied when something not a regular file stands at a name (nothing is moved in
// either case); kIoError when a file could not be synced or renamed (those renamed stay).
int CommitStagedFiles(const std::string& staging, const std::vector<std::string>& names);

// The staged file published for path (any spelling of it), else path as it is.
std::string StagedName(const std::string& path);

class StagedSet {
public:
    // Stages target (an error of StagedFile::Open when it cannot be).
    int Add(const std::string& target, StagedFile** staged = nullptr);
    StagedFile* Find(const std::string& target);
    // Renames every member over its target once all are synced: kOk, or kIoError with every
    // temporary not yet renamed removed.
    int Commit();
    void Abort();

private:
    std::vector<std::unique_ptr<StagedFile>> files_;
};

// For writers that make their own set of files from one name (a library writing a shapefile's
// .shp, .shx, .dbf, .prj): a hidden folder beside target ("." name "." pid ".XXXXXX") in which
// the writer creates File() (target's name in it). Commit renames every regular file of the
// folder into target's folder, over any file of the same name, under a journal as a StagedSet
// does (CommitStagedFiles), then removes the folder; Open removes the folders of the same
// target that writers which ended left behind; Abort or
// destruction without Commit removes the folder with what it holds. Registered for removal on
// SIGINT/SIGTERM/SIGHUP while it exists.
class StagedFolder {
public:
    StagedFolder() = default;
    ~StagedFolder() { Abort(); }
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // kOk; kAccessDenied when something not a regular file stands at target; kNotFound when
    // its folder is missing; kIoError otherwise.
    int Open(const std::string& target);
    bool IsOpen() const { return !folder_.empty(); }
    const std::string& Folder() const { return folder_; }
    std::string File() const;  // the target's name in the folder
    // kOk, or kIoError when a file could not be synced or renamed (those renamed stay).
    int Commit();
    void Abort();

private:
    std::string target_, folder_;
    int termination_ = -1;
};

}  // namespace plat
