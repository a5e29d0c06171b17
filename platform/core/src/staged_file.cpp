#include "plat/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "plat/file_checks.h"
#include "plat/settings.h"
#include "plat/status.h"
#include "plat/termination.h"

namespace plat {

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;
std::function<void(const std::string&)> g_synced;

// Durable outputs: -1 not yet read, else 0 or 1.
std::atomic<int> g_durable{-1};

// Published staged files: absolute target -> temporary.
std::mutex g_publishedMutex;
std::map<std::string, std::string> g_published;
std::atomic<int> g_publishedCount{0};

std::string Key(const std::string& path) {
    std::error_code ec;
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    const auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.lexically_normal().string();
}

// The umask, read without changing it (umask(2) would race other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::function<bool(const std::string&)> BeforeRenameHook() {
    std::lock_guard lock(g_hookMutex);
    return g_beforeRename;
}

// fsync of fd, told to the tests' hook with the path synced.
bool SyncDescriptor(int fd, const std::string& path) {
    const bool ok = fsync(fd) == 0;
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_synced;
    }
    if (hook) hook(path);
    return ok;
}

bool SyncPath(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncDescriptor(fd, path);
    close(fd);
    return ok;
}

void SyncFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SyncDescriptor(fd, folder);
    close(fd);
}

// The sync rule: whether a file staged for target is synced before it takes target's name (and
// the folder after). A kill or a crash of the process cannot tear a renamed file whether it
// was synced or not; a sync only keeps a power cut from losing data. So a file the programs
// keep is always synced, an output when it replaces a file (its old data is at stake), and a
// new output only when the user asks for durable outputs.
bool SyncsBeforeRename(StagedKind kind, const std::string& target) {
    return kind == StagedKind::kKeptFile ||
           CheckOutputTarget(target) == OutputTarget::kRegular || DurableOutputs();
}

int StatusOf(int error) {
    if (error == ENOENT || error == ENOTDIR) return kNotFound;
    if (error == EACCES || error == EPERM || error == EROFS) return kAccessDenied;
    return kIoError;
}


std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PrefixOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The hidden name ".<name>.<pid>.XXXXXX" (XXXXXX as mkstemp fills it) for this process.
std::string HiddenPattern(const std::string& name) {
    return "." + name + "." + std::to_string(getpid()) + ".XXXXXX";
}

// Reads entry as ".<name>.<pid>.XXXXXX<suffix>": the name and the pid, or false when entry is
// not exactly of that form.
bool ParseHidden(const std::string& entry, const std::string& suffix, std::string& name,
                 int& pid) {
    if (entry.size() < 1 + 1 + 1 + 1 + 1 + 6 + suffix.size() || entry.front() != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    size_t end = entry.size() - suffix.size();  // one past the random letters
    for (size_t i = end - 6; i < end; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    end -= 6;
    if (entry[end - 1] != '.') return false;
    size_t digits = end - 1;
    size_t first = digits;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(entry[first - 1]))) --first;
    if (first == digits || digits - first > 9 || first < 3 || entry[first - 1] != '.')
        return false;
    pid = std::atoi(entry.substr(first, digits - first).c_str());
    name = entry.substr(1, first - 2);
    return pid > 0 && !name.empty();
}

// A file this user owns that a process which has ended left behind.
bool LeftByEndedProcess(const std::string& path, int pid, bool folder) {
    struct stat st {};
    if (pid == getpid() || lstat(path.c_str(), &st) != 0 || st.st_uid != geteuid()) return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    return !ProcessRunning(pid);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 &&
            std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

// The journal of a set's renames, "<folder>/.<first name>.<pid>.XXXXXX.journal": written and
// synced once every member is synced, removed once every member is renamed. Its lines name
// the members relative to the folder (a member staged in a hidden folder of it as
// "<hidden folder>/<name>"), with '%', ' ' and newline escaped:
//   staged set
//   rename <staged member> <target name>     (one per member)
//   remove <hidden folder>                   (at most one)
//   end
// Without the last line the journal is torn and no rename had begun.
constexpr const char* kJournalSuffix = ".journal";

std::string Escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '%') out += "%25";
        else if (c == ' ') out += "%20";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const std::string code = s.substr(i + 1, 2);
        if (code == "25") out += '%';
        else if (code == "20") out += ' ';
        else if (code == "0A") out += '\n';
        else return false;
        i += 2;
    }
    return !out.empty();
}

struct JournalEntry {
    std::string staged, target;  // relative to the journal's folder
};

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes and syncs the journal in folder; its path, or empty when it could not be written.
std::string WriteJournal(const std::string& folder, const std::vector<JournalEntry>& entries,
                         const std::string& hiddenFolder) {
    std::string text = "staged set\n";
    for (const auto& e : entries) text += "rename " + Escape(e.staged) + " " + Escape(e.target) + "\n";
    if (!hiddenFolder.empty()) text += "remove " + Escape(hiddenFolder) + "\n";
    text += "end\n";
    std::string path = folder + "/" + HiddenPattern(entries.front().target) + kJournalSuffix;
    const int fd = mkostemps(path.data(), static_cast<int>(std::strlen(kJournalSuffix)), O_CLOEXEC);
    if (fd < 0) return {};
    const bool sync = SyncsBeforeRename(StagedKind::kKeptFile, path);
    const bool ok = WriteAll(fd, text) && (!sync || SyncDescriptor(fd, path));
    if (close(fd) != 0 || !ok) {
        unlink(path.c_str());
        return {};
    }
    if (sync) SyncFolder(path);
    return path;
}

// No sync: a journal that outlives a power cut names renames that are done, or that its
// completion does again.
void RemoveJournal(const std::string& path) {
    if (!path.empty()) unlink(path.c_str());
}

// A hidden folder of the journal's writer: one hidden name that carries the writer's process
// id as a whole number (".<name>.<pid>.XXXXXX" of StagedFolder, or a caller's own form).
bool OwnHiddenFolder(const std::string& name, int pid) {
    if (name.size() < 2 || name.front() != '.' || name == ".." ||
        name.find('/') != std::string::npos)
        return false;
    const std::string id = std::to_string(pid);
    for (size_t at = name.find(id); at != std::string::npos; at = name.find(id, at + 1)) {
        const size_t end = at + id.size();
        if (!std::isdigit(static_cast<unsigned char>(name[at - 1])) &&
            (end == name.size() || !std::isdigit(static_cast<unsigned char>(name[end]))))
            return true;
    }
    return false;
}

// Rolls the set of one journal forward. False when the journal is not one of ours (it is
// left alone) or a rename failed (it stays for the next attempt).
bool FinishJournal(const std::string& folder, const std::string& journal, int pid) {
    std::ifstream in(folder + "/" + journal);
    std::string line;
    if (!std::getline(in, line) || line != "staged set") return false;
    std::vector<JournalEntry> entries;
    std::string hidden;
    bool complete = false;
    while (std::getline(in, line)) {
        if (line == "end") {
            complete = true;
            break;
        }
        const size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (verb == "rename") {
            const size_t sep = rest.find(' ');
            JournalEntry e;
            if (sep == std::string::npos || !Unescape(rest.substr(0, sep), e.staged) ||
                !Unescape(rest.substr(sep + 1), e.target) ||
                e.target.find('/') != std::string::npos)
                return false;
            // The member is the target's own staged file, or the target's name in a hidden
            // folder of the same writer.
            std::string name;
            int p = 0;
            const size_t slash = e.staged.find('/');
            const bool valid =
                slash == std::string::npos
                    ? ParseHidden(e.staged, ".part", name, p) && p == pid && name == e.target
                    : OwnHiddenFolder(e.staged.substr(0, slash), pid) &&
                          e.staged.substr(slash + 1) == e.target;
            if (!valid) return false;
            entries.push_back(std::move(e));
        } else if (verb == "remove") {
            if (!Unescape(rest, hidden) || !OwnHiddenFolder(hidden, pid)) return false;
        } else {
            return false;
        }
    }
    in.close();
    if (complete) {
        for (const auto& e : entries) {
            const std::string from = folder + "/" + e.staged, to = folder + "/" + e.target;
            struct stat st {};
            if (lstat(from.c_str(), &st) != 0) continue;  // renamed before the writer ended
            if (!S_ISREG(st.st_mode) || CheckOutputTarget(to) == OutputTarget::kRefused ||
                rename(from.c_str(), to.c_str()) != 0)
                return false;
        }
        if (!hidden.empty() && LeftByEndedProcess(folder + "/" + hidden, pid, true)) {
            std::error_code ec;
            std::filesystem::remove_all(folder + "/" + hidden, ec);
        }
        SyncFolder(folder + "/" + journal);
    }
    // A torn journal: no rename had begun, the old set stands; the members are left to the
    // sweep of stale temporaries.
    RemoveJournal(folder + "/" + journal);
    return true;
}

// Finishes the journals in folder of writers that have ended, then removes what such writers
// left staged there: with temporaries, the temporaries of every target, and the hidden folders
// of folderTarget when it is not empty (only of that target: the folders' form is too loose to
// tell them from a user's own hidden folders otherwise). The number of sets finished.
int Sweep(const std::string& folder, bool temporaries, const std::string& folderTarget) {
    const std::vector<std::string> entries = FolderEntries(folder);
    int finished = 0;
    std::string name;
    int pid = 0;
    for (const auto& e : entries)
        if (ParseHidden(e, kJournalSuffix, name, pid) &&
            LeftByEndedProcess(folder + "/" + e, pid, false) && FinishJournal(folder, e, pid))
            ++finished;
    if (!temporaries) return finished;
    for (const auto& e : entries) {
        if (ParseHidden(e, ".part", name, pid) && LeftByEndedProcess(folder + "/" + e, pid, false))
            unlink((folder + "/" + e).c_str());
        else if (!folderTarget.empty() && ParseHidden(e, "", name, pid) && name == folderTarget &&
                 LeftByEndedProcess(folder + "/" + e, pid, true)) {
            std::error_code ec;
            std::filesystem::remove_all(folder + "/" + e, ec);
        }
    }
    return finished;
}

}  // namespace

int FinishStagedSets(const std::string& folder) {
    return Sweep(folder.empty() ? std::string(".") : folder, false, std::string());
}

bool DurableOutputs() {
    int durable = g_durable.load();
    if (durable < 0) {
        uint32_t v = 0;
        const bool asked = SettingsStore::User().GetDword("SOFTWARE\\Quorvane Darur\\General",
                                                          "DurableOutputs", v) == kOk &&
                           v != 0;
        // A setting made meanwhile (SetDurableOutputs) wins over the value read.
        int unread = -1;
        g_durable.compare_exchange_strong(unread, asked ? 1 : 0);
        durable = g_durable.load();
    }
    return durable == 1;
}

void SetDurableOutputs(bool durable) {
    g_durable.store(durable ? 1 : 0);
}

StagedFile::StagedFile(StagedFile&& o) noexcept
    : kind_(o.kind_),
      failed_(o.failed_),
      synced_(o.synced_),
      published_(std::exchange(o.published_, false)),
      fd_(std::exchange(o.fd_, -1)),
      termination_(std::exchange(o.termination_, -1)),
      stream_(std::exchange(o.stream_, nullptr)),
      target_(std::move(o.target_)),
      temp_(std::move(o.temp_)) {
    o.temp_.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& o) noexcept {
    if (this != &o) {
        Abort();
        kind_ = o.kind_;
        failed_ = o.failed_;
        synced_ = o.synced_;
        published_ = std::exchange(o.published_, false);
        fd_ = std::exchange(o.fd_, -1);
        termination_ = std::exchange(o.termination_, -1);
        stream_ = std::exchange(o.stream_, nullptr);
        target_ = std::move(o.target_);
        temp_ = std::move(o.temp_);
        o.temp_.clear();
    }
    return *this;
}

int StagedFile::Open(const std::string& target, StagedKind kind) {
    Abort();
    if (target.empty()) return kInvalidArgument;
    struct stat old {};
    mode_t mode = 0666 & ~CurrentUmask();
    switch (CheckOutputTarget(target)) {
        case OutputTarget::kRefused:
            return kAccessDenied;
        case OutputTarget::kRegular:
            if (stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
            break;
        case OutputTarget::kAbsent:
            break;
    }
    Sweep(FolderOf(target), true, std::string());
    std::string temp = PrefixOf(target) + HiddenPattern(NameOf(target)) + ".part";
    const int fd = mkostemps(temp.data(), 5, O_CLOEXEC);
    if (fd < 0) return StatusOf(errno);
    fchmod(fd, mode);
    fd_ = fd;
    temp_ = temp;
    target_ = target;
    kind_ = kind;
    failed_ = false;
    synced_ = false;
    termination_ = RemoveOnTermination(temp_);
    return kOk;
}

FILE* StagedFile::Stream() {
    if (!stream_ && fd_ >= 0) stream_ = fdopen(fd_, "w+b");
    return stream_;
}

// No fsync here: Sync syncs the file (where the rule asks) through a descriptor of its own
// whoever wrote it last, so a sync here would only repeat it (or, for a writer that reopens
// the file, sync it empty).
bool StagedFile::CloseDescriptor() {
    bool ok = true;
    if (stream_) {
        ok = std::fflush(stream_) == 0;
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ok = close(fd_) == 0;
        fd_ = -1;
    }
    if (!ok) failed_ = true;
    return ok;
}

int StagedFile::Sync() {
    if (temp_.empty()) return kInvalidArgument;
    if (!CloseDescriptor() || failed_) return kIoError;
    synced_ = SyncsBeforeRename(kind_, target_);
    // Whether written here or by a writer that reopened the temporary, its data is synced here.
    return !synced_ || SyncPath(temp_) ? kOk : kIoError;
}

int StagedFile::Rename() {
    const std::function<bool(const std::string&)> hook = BeforeRenameHook();
    if (hook && !hook(target_)) return kIoError;
    if (CheckOutputTarget(target_) == OutputTarget::kRefused) return kAccessDenied;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return StatusOf(errno);
    Unpublish();
    KeepOnTermination(std::exchange(termination_, -1));
    temp_.clear();
    if (synced_) SyncFolder(target_);
    return kOk;
}

int StagedFile::Commit() {
    int rc = Sync();
    if (rc == kOk) rc = Rename();
    if (rc != kOk) Abort();
    return rc;
}

void StagedFile::Abort() {
    Unpublish();
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    KeepOnTermination(std::exchange(termination_, -1));
}

void StagedFile::Publish() {
    if (temp_.empty() || published_) return;
    std::lock_guard lock(g_publishedMutex);
    g_published[Key(target_)] = temp_;
    published_ = true;
    g_publishedCount.fetch_add(1);
}

void StagedFile::Unpublish() {
    if (!published_) return;
    std::lock_guard lock(g_publishedMutex);
    g_published.erase(Key(target_));
    published_ = false;
    g_publishedCount.fetch_sub(1);
}

std::string StagedName(const std::string& path) {
    if (g_publishedCount.load() == 0 || path.empty()) return path;
    const std::string key = Key(path);
    std::lock_guard lock(g_publishedMutex);
    const auto it = g_published.find(key);
    return it == g_published.end() ? path : it->second;
}

void StagedFile::SetBeforeRenameHook(std::function<bool(const std::string&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_beforeRename = std::move(hook);
}

void StagedFile::SetSyncHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_synced = std::move(hook);
}

int StagedSet::Add(const std::string& target, StagedFile** staged) {
    // StagedFile::Open finishes the sets that writers which ended left in target's folder.
    auto file = std::make_unique<StagedFile>();
    const int rc = file->Open(target);
    if (rc != kOk) return rc;
    if (staged) *staged = file.get();
    files_.push_back(std::move(file));
    return kOk;
}

StagedFile* StagedSet::Find(const std::string& target) {
    for (auto& f : files_)
        if (f->Target() == target) return f.get();
    return nullptr;
}

int StagedSet::Commit() {
    int rc = kOk;
    for (auto& f : files_)
        if (rc == kOk) rc = f->Sync();
    // Members of one folder are renamed under a journal: a writer that ends between two
    // renames leaves the rest to whoever stages in that folder next.
    std::string journal;
    if (rc == kOk && files_.size() > 1) {
        const std::string folder = FolderOf(files_.front()->Target());
        std::vector<JournalEntry> entries;
        for (const auto& f : files_)
            if (FolderOf(f->Target()) == folder && FolderOf(f->TempPath()) == folder)
                entries.push_back({NameOf(f->TempPath()), NameOf(f->Target())});
        if (entries.size() == files_.size()) {
            journal = WriteJournal(folder, entries, std::string());
            if (journal.empty()) rc = kIoError;
        }
    }
    for (auto& f : files_)
        if (rc == kOk) rc = f->Rename();
    if (rc != kOk) Abort();
    RemoveJournal(journal);
    files_.clear();
    return rc;
}

void StagedSet::Abort() {
    for (auto& f : files_) f->Abort();
    files_.clear();
}

int StagedFolder::Open(const std::string& target) {
    Abort();
    if (target.empty()) return kInvalidArgument;
    if (CheckOutputTarget(target) == OutputTarget::kRefused) return kAccessDenied;
    Sweep(FolderOf(target), true, NameOf(target));
    std::string folder = PrefixOf(target) + HiddenPattern(NameOf(target));
    if (!mkdtemp(folder.data())) return StatusOf(errno);
    target_ = target;
    folder_ = folder;
    termination_ = RemoveOnTermination(folder_);
    return kOk;
}

std::string StagedFolder::File() const {
    const size_t slash = target_.find_last_of('/');
    return folder_ + "/" + (slash == std::string::npos ? target_ : target_.substr(slash + 1));
}

int CommitStagedFiles(const std::string& staging, const std::vector<std::string>& names) {
    const std::string into = FolderOf(staging), hidden = NameOf(staging);
    if (into == staging || !OwnHiddenFolder(hidden, getpid())) return kInvalidArgument;
    // Every name is checked before anything moves.
    for (const auto& n : names) {
        struct stat st {};
        if (n.empty() || n.find('/') != std::string::npos ||
            lstat((staging + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return kInvalidArgument;
        if (CheckOutputTarget(into + "/" + n) == OutputTarget::kRefused) return kAccessDenied;
    }
    Sweep(into, true, std::string());
    bool synced = false;
    for (const auto& n : names) {
        if (!SyncsBeforeRename(StagedKind::kOutput, into + "/" + n)) continue;
        if (!SyncPath(staging + "/" + n)) return kIoError;
        synced = true;
    }
    std::string journal;
    if (names.size() > 1) {
        std::vector<JournalEntry> entries;
        for (const auto& n : names) entries.push_back({hidden + "/" + n, n});
        journal = WriteJournal(into, entries, hidden);
        if (journal.empty()) return kIoError;
    }
    const std::function<bool(const std::string&)> hook = BeforeRenameHook();
    int rc = kOk;
    for (const auto& n : names) {
        const std::string to = into + "/" + n;
        if ((hook && !hook(to)) || CheckOutputTarget(to) == OutputTarget::kRefused ||
            rename((staging + "/" + n).c_str(), to.c_str()) != 0) {
            rc = kIoError;
            break;
        }
    }
    if (rc == kOk && synced) SyncFolder(staging);
    RemoveJournal(journal);
    return rc;
}

int StagedFolder::Commit() {
    if (folder_.empty()) return kInvalidArgument;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    const int rc = ec ? kIoError : CommitStagedFiles(folder_, names);
    Abort();
    return rc == kOk ? kOk : kIoError;
}

void StagedFolder::Abort() {
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
    KeepOnTermination(std::exchange(termination_, -1));
}

}  // namespace plat
