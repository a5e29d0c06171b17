#pragma once
// A path split into drive, folder (with its trailing separator), name and extension (with
// its leading dot), as readers derive their output file names from the user's output path.
// Both '/' and '\' separate folders; the extension starts at the last dot of the last part.
// Each part is at most 256 characters and a rebuilt path at most 260 (longer ones are cut).
//
// SafeNamePart turns product text that goes into a file name into a harmless part: every
// character outside [A-Za-z0-9_-] becomes '_', so that the name stays in the folder it is
// put in; an empty text stays empty.
#include <string>

class PathParts {
public:
    explicit PathParts(const std::string& path);

    std::string Folder() const;     // drive and folder
    std::string Extension() const;  // ".rdp"
    std::string Name() const;       // without extension
    std::string FileName() const;   // name and extension
    const std::string& Path() const { return m_path; }

private:
    std::string m_path, m_drive, m_dir, m_name, m_ext;
};

std::string SafeNamePart(const std::string& text);
