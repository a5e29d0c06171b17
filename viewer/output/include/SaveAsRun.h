#pragma once
// Save As of the viewer: the shown image (or, for the context menu's bitmap-only form, the
// part under a visible selection frame) written as a Windows Bitmap or an internal raster
// file. The writer is chosen by the chosen file's extension without regard to case; any
// other extension writes nothing. A path longer than the writers' record field is refused
// with a message and the prompt is shown again. The remembered folder is "SaveAsBMP".
#include <functional>
#include <optional>
#include <string>

struct SaveAsBox {
    int x = 0, y = 0, width = 0, height = 0;  // display pixels of the active view
};

class SaveAsOwner {
public:
    virtual bool ViewerFree() = 0;
    // The file prompt: default extension and filter; nullopt on Cancel.
    virtual std::optional<std::string> AskPath(const std::string& defaultExt,
                                               const std::string& filter) = 0;
    virtual void RememberFolder(const std::string& folder) = 0;
    virtual void Tell(const std::string& message) = 0;
    // The workers (CViewRect::SaveAsBMP, CViewRect::SaveToRdp) started on a thread.
    virtual void StartBitmap(const std::string& path, const SaveAsBox& box) = 0;
    virtual void StartRaster(const std::string& path, const SaveAsBox& box) = 0;

protected:
    ~SaveAsOwner() = default;
};

constexpr const char* kSaveAsFilter = "Windows Bitmap (*.bmp)|*.bmp|RDP format (*.rdp)|*.rdp||";
constexpr const char* kSaveAsBitmapFilter = "Windows Bitmap (*.bmp)|*.bmp||";

enum class SaveAsResult { Started, Busy, Cancelled, NotWritten };
// bitmapOnly: the context menu's form, which writes a bitmap whatever the extension.
SaveAsResult RunSaveAs(SaveAsOwner& owner, const SaveAsBox& box, bool bitmapOnly);
