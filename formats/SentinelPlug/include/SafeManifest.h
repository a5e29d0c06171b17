#pragma once
// SAFE manifest of a Sentinel-1 product: the measurement images, the annotation document of
// each and the quick-look picture, read from the manifest's data-object section.
//
// Every href is resolved inside the product folder (the manifest's folder): an absolute href
// or one with a ".." step is ignored, as if the data object were not listed. Annotation
// documents are parsed once and shared by the copies of an entry. ReadSafeManifest gives
// null for a manifest that cannot be read, does not parse or has no data-object section;
// it shows no message.
#include <memory>
#include <string>
#include <vector>

#include "BXMLElement.h"
#include "ImportUnits.h"

namespace sentinel {

// Pixel type codes of the raster files.
enum PixelCode { kPixUndefined = 0, kPixU8 = 1, kPixU16 = 3, kPixS16 = 4, kPixF32 = 7,
                 kPixCF32 = 9, kPixCS16 = 14 };

struct ManifestFileEntry {
    std::string id;
    std::string measurementPath;
    std::string annotationPath;
    std::shared_ptr<BXMLElement> annotation;  // document root container; null when none

    int GetPixelType() const;
    // Text of an element path below the document root; empty when absent.
    std::string Text(const char* path) const;
    // Integer / real of a path; value unchanged when absent or not a number.
    void Int(const char* path, int& value) const;
    void Double(const char* path, double& value) const;
    // Day number (1 January 1900 = day 0) and seconds of the day; false when unreadable.
    bool Date(const char* path, double& day, double& seconds) const;
    const BXMLElement* Element(const char* path) const;
};

struct SafeManifest {
    std::string manifestPath;
    std::string quickLookPath;
    std::vector<ManifestFileEntry> entries;
};

// The product folder of a manifest path with its trailing separator; empty without folder.
std::string ProductFolder(const std::string& manifestPath);
// folder + href when the href stays inside the folder, with its "." and empty parts dropped and
// '/' between its parts; empty otherwise (also for an href that names no file).
std::string ResolveHref(const std::string& folder, const std::string& href);

// True for a regular file. A FIFO, device or folder named by a product is not read: opening
// one would block, or read as nothing.
bool IsRegularFile(const std::string& path);

// Text without its XML comments.
std::string WithoutComments(const std::string& text);
// Whole-file XML load; null when the file cannot be read, is no regular file, is empty or
// does not parse.
// Comments are removed before parsing.
std::unique_ptr<BXMLElement> LoadXmlFile(const std::string& path);
std::unique_ptr<BXMLElement> ParseXmlText(const std::string& text);

// Parses a manifest document already in memory (the fuzz target feeds this).
std::unique_ptr<SafeManifest> ReadSafeManifestFrom(const BXMLElement& root,
                                                   const std::string& manifestPath);

class SentinelPlug;
std::unique_ptr<IFormat> ReadSafeManifest(const std::string& manifestPath);

}  // namespace sentinel
