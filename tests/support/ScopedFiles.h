#pragma once
// Files a test needs at fixed places outside its own folder (a help file beside the program):
// each missing one is made with a little text, and what was made, files and folders, is
// removed again at the end; files that were there already stay untouched.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

class ScopedFiles {
public:
    explicit ScopedFiles(const std::vector<std::string>& paths) {
        namespace fs = std::filesystem;
        for (const std::string& p : paths) {
            if (fs::exists(p)) continue;
            std::vector<fs::path> newFolders;
            for (fs::path d = fs::path(p).parent_path(); !d.empty() && !fs::exists(d); d = d.parent_path())
                newFolders.push_back(d);
            std::error_code ec;
            fs::create_directories(fs::path(p).parent_path(), ec);
            folders_.insert(folders_.end(), newFolders.begin(), newFolders.end());
            std::ofstream(p) << "test file";
            files_.push_back(p);
        }
    }
    ~ScopedFiles() {
        std::error_code ec;
        for (const std::string& f : files_) std::filesystem::remove(f, ec);
        for (const auto& d : folders_) std::filesystem::remove(d, ec);  // deepest first
    }
    ScopedFiles(const ScopedFiles&) = delete;
    ScopedFiles& operator=(const ScopedFiles&) = delete;

private:
    std::vector<std::string> files_;
    std::vector<std::filesystem::path> folders_;
};
