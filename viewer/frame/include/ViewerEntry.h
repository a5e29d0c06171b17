#pragma once
// The entry points of the viewer library: the records that open viewer frames on files, the
// view factory over a file's format plug-in, and small helpers other modules use.
//
// A view returned by a factory is unprepared and belongs to the caller until an image window
// adopts it. ViewResultParam is the caller's; a heap record handed to ViewResultFunction (or a
// ViewMultiResultParam to ViewMultiResultFunction) ends inside that call.
#include <cstdint>

#include "CreateViewStruct.h"
#include "RasterData.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"

class CDialog;
class CViewVirtual;
class CFrameViewer;

struct ViewResultParam {
    CDialog* parent = nullptr;  // gets 1524 (viewer id, state) from the frame
    int32_t viewerId = 0;
    int32_t phaseOption = 0;  // non-zero: complex data as phase (option bit 0x01)
    float stretchParameter = 2.0f;
    int32_t stretchMode = 0;
    CString path;                  // empty: a frame without a file
    const RECT* rect = nullptr;    // null: the frame's default rectangle
};

class ViewMultiResultParam {
public:
    ViewMultiResultParam() = default;
    ~ViewMultiResultParam();
    ViewMultiResultParam(const ViewMultiResultParam&) = delete;
    ViewMultiResultParam& operator=(const ViewMultiResultParam&) = delete;

    // Replaces the entries by n default ones; 0 (and an empty record) when they cannot be made.
    int MakeParam(int n);
    ViewResultParam* operator[](int i);  // null outside 0 .. count - 1
    int GetCount() const { return m_count; }

private:
    void release();
    int m_count = 0;
    ViewResultParam* m_entries = nullptr;
};

// One unprepared view of the file. A primary pixel type of 0 asks the options' format
// plug-in (command 12); otherwise the file is read directly. Null on failure.
CViewVirtual* CreateView(const char* path, CreateViewStruct* options);

// A raster view over an image in memory (pixels, size, pixel type, bytes per pixel, option
// bits, pyramid memory or null for none, 256-entry palette or null for grey, stretch range,
// first-level-apart flag, pixel-to-byte function). Null on failure.
CViewVirtual* CreateRasterView(const char* name, void* source, int width, int height, int type,
                               int pixelBytes, unsigned long options,
                               unsigned char* pyramidMemory, unsigned long* palette,
                               double stretchMin, double stretchMax, int firstLevelApart,
                               PixelToByteFn pixelToByte);
// One view, or a true-colour view of three, of channel data 1 to 3: through the options'
// format plug-in when path names an existing file, else from memory. Without channel data 2
// or 3 the first view alone. Everything made is destroyed on failure.
CViewVirtual* CreateAnyView(const char* path, void* data1, void* data2, void* data3, int width,
                            int height, int type, int pixelBytes, CreateViewStruct* options,
                            unsigned char* pyramid1, unsigned char* pyramid2,
                            unsigned char* pyramid3, unsigned long* palette, double stretchMin,
                            double stretchMax, int firstLevelApart, PixelToByteFn pixelToByte);

// A true-colour view of three views (they belong to it on success, stay the caller's on
// failure), or of three files with their options (everything made is destroyed on failure).
CViewVirtual* CreateTrueColorView(CViewVirtual* red, CViewVirtual* green, CViewVirtual* blue);
CViewVirtual* CreateTrueColorView(const char* red, const char* green, const char* blue,
                                  CreateViewStruct* redOptions, CreateViewStruct* greenOptions,
                                  CreateViewStruct* blueOptions);

// The four bytes in reverse order.
int IntegerBigToLittle(int value);
// Each component times factor, truncated toward zero.
CSize MulPoint(CSize size, double factor);
CPoint MulPoint(CPoint point, double factor);

// Frames (defined with the frame): ViewerCreate applies the stored look only for ordinal < 2.
CFrameViewer* ViewerCreate(ViewResultParam* param, int ordinal);
void ViewResultFunction(void* param);
void ViewMultiResultFunction(void* param);
