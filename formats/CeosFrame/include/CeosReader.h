#pragma once
// What a CEOS plug-in's reader does for the frame (CeosPlugin.h). The frame builds a fresh
// reader for every operation (a file test, a size query, a dialog check, a conversion) and
// drops it afterwards, so a reader keeps no state between operations.
//
// ProductType: the product type code of an image file of the family (0 or more), or -1 when
// the file is not one. FileInfo: the image size and where its pixels lie in the image file,
// from the image file (and whatever companion file the family needs for its size); false
// when it cannot be read. The file checks answer whether a chosen companion file is one of
// the family's; they show no message (the frame shows it). ReadDimensions: the image size
// from the files that a record names (imagePath, leaderPath, trailerPath, productType).
// Convert: the conversion of command 13 into request.outputPath with a copy of the
// remembered record and of the extra record (null when the family has none); 1 when the
// output was written, 0 when it failed (after any message of its own; the frame then shows
// the family's importFailed text), -1 when it failed after a message of its own that names
// the cause (the frame adds none). It may throw the
// windowing library's exceptions (CException*, a cancellation among them); the frame
// catches them. SceneGeoReference: command 0x40000; AfterDialog: what the family reads once
// the user confirmed the dialog (false refuses the open). ExplainRefusal: command 13 found
// the image file not of the family or its size unreadable; the reader may say why in a
// message of its own (the file test and the size query stay silent).
#include <cstdint>
#include <memory>
#include <string>

#include "GeneralImportCEOSDlg.h"
#include "ImportRequest.h"

namespace ceosframe {

// Size and pixel layout of a product's image file.
struct CeosFileInfo {
    int pixelType = 0;
    int width = 0;
    int height = 0;
    int pixelSize = 0;       // bytes per pixel in the file
    int linePrefix = 0;      // bytes before the pixels of every line record
    int64_t dataOffset = 0;  // file offset of the first pixel of the first line
};

class CeosReader {
public:
    virtual ~CeosReader() = default;

    virtual int ProductType(const std::string& imagePath) = 0;
    virtual bool FileInfo(const std::string& imagePath, CeosFileInfo& info) = 0;

    virtual bool TestLeader(const std::string& /*path*/) { return false; }
    virtual bool TestTrailer(const std::string& /*path*/) { return false; }
    virtual bool TestVdf(const std::string& /*path*/) { return false; }
    virtual bool TestNull(const std::string& /*path*/) { return false; }
    virtual bool ReadDimensions(const CEOSImportStruct& record, int& width, int& height) = 0;

    virtual int Convert(const std::string& imagePath, const ImportRequest& request,
                        const CEOSImportStruct& record, void* extra) = 0;

    virtual void SceneGeoReference(const std::string& /*imagePath*/, void* /*request*/,
                                   int64_t /*param*/) {}
    virtual bool AfterDialog(CEOSImportStruct& /*record*/) { return true; }
    virtual void ExplainRefusal(const std::string& /*imagePath*/) {}
};

using ReaderFactory = std::unique_ptr<CeosReader> (*)();

// The extra record of a family that the dialog's third page fills (or that the family
// keeps beside the import record). Reset empties it; Copy is what a conversion gets.
class CeosExtra {
public:
    virtual ~CeosExtra() = default;
    virtual void Reset() = 0;
    virtual void* Data() = 0;
    virtual std::unique_ptr<CeosExtra> Copy() const = 0;
};

// The extra record of type T: value-initialised by Reset (empty texts, zero numbers).
template <class T>
class CeosExtraOf : public CeosExtra {
public:
    void Reset() override { m_value = T{}; }
    void* Data() override { return &m_value; }
    std::unique_ptr<CeosExtra> Copy() const override {
        auto copy = std::make_unique<CeosExtraOf<T>>();
        copy->m_value = m_value;
        return copy;
    }
    T& Value() { return m_value; }

private:
    T m_value{};
};

}  // namespace ceosframe
