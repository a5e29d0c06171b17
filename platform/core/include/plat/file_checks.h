#pragma once
// Checks on a path before a writer creates or replaces the file there, and the opening of a
// reader's input. A writer removes or truncates what it finds at its output path; that is
// sound for a regular file only: a device, a FIFO or a folder at the path is refused, so that
// nothing is replaced, opened for writing or waited on. The check follows symbolic links, as
// the writers' opens do.
//
// An input is read only from a regular file: a FIFO, device, socket or folder named as input
// is refused without being waited on (the open never blocks, and the kind is checked on the
// opened file, so nothing swapped in between a check and the open is read either).
// ReadInputFile reads a whole small input (settings, catalogues, metadata) the same way, and
// never more than its caller's bound of it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

enum class OutputTarget {
    kAbsent,   // nothing at the path (a dangling link included): the writer creates the file
    kRegular,  // a regular file: the writer may replace it
    kRefused,  // a device, FIFO, socket, folder or anything else that is not a regular file
};

// What lies at path now, as given and with '\\' read as '/' (refused when either is).
OutputTarget CheckOutputTarget(const std::string& path);

// True when a writer may create or replace the file at path: absent or regular.
inline bool bOutputTargetAllowed(const std::string& path) {
    return CheckOutputTarget(path) != OutputTarget::kRefused;
}

// True when path (with '\\' read as '/') names a regular file now, by stat(2); for readers
// that open with a library of their own. InputFile is the race-free form.
bool bRegularInput(const std::string& path);

// The descriptor of path opened read-only as InputFile opens it, for a caller that keeps the
// descriptor itself (the class library's file); -1 with errno set otherwise, EACCES for a file
// that is not a regular file. The path is used as given.
int OpenInputDescriptor(const std::string& path);

// A reader's input file, opened read-only; reads at offsets do not move any shared position,
// so one object serves several threads.
class InputFile {
public:
    InputFile() = default;
    ~InputFile() { Close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& o) noexcept : fd_(o.fd_), size_(o.size_) { o.fd_ = -1; o.size_ = -1; }
    InputFile& operator=(InputFile&& o) noexcept;

    // kOk; kNotFound; kAccessDenied when not a regular file or not readable; kIoError.
    // The path is used as given.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int64_t Size() const { return size_; }  // at the open; -1 when not open
    // Bytes read at offset (fewer at the end of the file); -1 on an error.
    int64_t ReadAt(int64_t offset, void* dst, size_t n) const;
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    int64_t size_ = -1;
};

// The whole of the input file at path, opened as InputFile opens it. kOk with its bytes;
// kNotFound; kAccessDenied when not a regular file or not readable; kMoreData when it holds
// more than maxBytes (at most maxBytes + 1 bytes are read); kIoError. bytes is empty on
// every failure.
int ReadInputFile(const std::string& path, size_t maxBytes, std::string& bytes);

}  // namespace plat
