#pragma once
// CVectorImage: vector data drawn over an image. Numbered layers of points, lines, polygons,
// circles and text labels in image pixel coordinates (x column, y row), each layer with one
// set of drawing attributes kept in its 192-byte header. All headers and records of all
// layers live in one growable block: a 24-byte head, the headers in layer order, then the
// records in the order they were added, chained per layer and kind by their addresses.
// Other modules walk the records directly, so the layouts below are fixed.
//
// Beside the block: per layer, two lists of vectorised polylines (closed rings and open
// polylines) and the feature records of the reader that filled the image.
//
// Pointers returned by GetImageHeader, GetFont and the SetFirst / GetNext operations stay
// valid only until the next AddLayer, Resize or growing Add, which move the block.
//
// The block operations (Add, AddLayer, Resize) run under the fault guard: a fault is reported
// in a message box naming it and the operation reports failure. A block that cannot grow
// leaves the record out and reports failure (message box with an empty text).
//
// User-interface thread once the image is attached to a view; no internal locking.
#include <cstdint>
#include <map>
#include <vector>

#include "ShapeParam.h"
#include "plat/ui/dc.h"
#include "plat/ui/logfont.h"
#include "plat/wintypes.h"

class CViewVirtual;
class CShapeManager;
class CWnd;
class CDC;

#pragma pack(push, 4)

struct Point {
    float x;
    float y;
    Point* next;
};

// 16 bytes followed by n vertices (x, y float32 each).
struct Line {
    int32_t n;
    int32_t spare;
    Line* next;
    float* Vertices() { return reinterpret_cast<float*>(this + 1); }
    const float* Vertices() const { return reinterpret_cast<const float*>(this + 1); }
};

struct Circle {
    float x;
    float y;
    float radius;  // image pixels
    int32_t filled;
    Circle* next;
};

// 16 bytes, then n vertices of all rings one after the other, then k int32 ring counts.
struct PolygonStruct {
    int32_t n;
    int32_t k;
    PolygonStruct* next;
    float* Vertices() { return reinterpret_cast<float*>(this + 1); }
    const float* Vertices() const { return reinterpret_cast<const float*>(this + 1); }
    int32_t* RingCounts() { return reinterpret_cast<int32_t*>(Vertices() + 2 * static_cast<size_t>(n)); }
    const int32_t* RingCounts() const {
        return reinterpret_cast<const int32_t*>(Vertices() + 2 * static_cast<size_t>(n));
    }
};

// The label is not owned: the caller keeps it alive while the record may be drawn.
struct Text {
    float x;
    float y;
    const char* label;  // null: skipped
    int16_t length;     // 0: zero-terminated; else a fixed-width field of this many characters
    int16_t kind;       // field-type letter; 'N' gets numeric clean-up when drawn
    int32_t spare;
    Text* next;
};

struct VectorImageHeader {
    LOGFONTA font;  // all zero: no font
    uint32_t textAlign;
    DWORD colour;
    DWORD colourBk;
    int32_t horzTab;
    int32_t vertTab;
    DWORD colourLimits;
    int32_t size;
    int32_t style;
    int32_t numPoints;
    int32_t numLines;
    int32_t numCircles;
    int32_t numPolygons;
    int32_t numTexts;
    Point* firstPoint;
    Line* firstLine;
    Circle* firstCircle;
    PolygonStruct* firstPolygon;
    Text* firstText;
    Point* lastPoint;
    Line* lastLine;
    Circle* lastCircle;
    PolygonStruct* lastPolygon;
    Text* lastText;
};

#pragma pack(pop)

static_assert(sizeof(Point) == 16 && sizeof(Line) == 16 && sizeof(Circle) == 24);
static_assert(sizeof(PolygonStruct) == 16 && sizeof(Text) == 32);
static_assert(sizeof(VectorImageHeader) == 192);

struct FloatPoint {
    float x;
    float y;
};
using VectorisedPolyLine = std::vector<FloatPoint>;

// One feature read from a vector file.
struct sFeatureArray {
    ShapeAttributes attributes;  // first ten fields, name to value
    float labelX = 0, labelY = 0;
    CString kind;  // "Point", "MultiPoint", "Line", "MultiLine", "Polygon", "MultiPolygon"
    int first = 0;  // first geometry record among the records of its kind
    int count = 0;
    int number = 0;
};

// yDown: nonzero when the device's y axis points down; factor scales sizes, pens and fonts.
struct PrintOptions {
    int32_t yDown;
    double factor;
};

constexpr int kVectorHeadBytes = 24;
constexpr int kVectorHeaderBytes = 192;

class CVectorImage {
public:
    CVectorImage(CWnd* owner, CViewVirtual* view);
    ~CVectorImage();
    CVectorImage(const CVectorImage&) = delete;
    CVectorImage& operator=(const CVectorImage&) = delete;

    // 0 bytes means 1 GiB. 0 when already created or when the allocation fails.
    int Create(int bytes);
    void Destroy();
    int IsOpen() const { return created; }
    // 0 when not created, when bytes is below the capacity or when the allocation fails.
    int Resize(int bytes);
    // 1 when the layer was added.
    int AddLayer(DWORD colour);
    int GetNumLayer() const { return layerCount; }
    VectorImageHeader* GetImageHeader(int layer);
    int LayerIsEmpty(int layer);
    int Capacity() const { return capacity; }
    int BytesInUse() const;
    BYTE* Block() const { return head; }

    // 1 when the record was added; 0 when not created, no such layer or no room.
    int Add(int layer, Point& p);
    int Add(int layer, Line& l);
    int Add(int layer, Circle& c);
    int Add(int layer, PolygonStruct& p);
    int Add(int layer, Text& t);
    int Add(int layer, VectorisedPolyLine line, int closed);
    void SetFeatures(const std::vector<sFeatureArray>& features);
    const std::vector<sFeatureArray>& GetFeatures() const { return features; }
    const std::vector<VectorisedPolyLine>* ClosedLines(int layer) const;
    const std::vector<VectorisedPolyLine>* OpenLines(int layer) const;

    Point* SetFirstPoint(int layer);
    Line* SetFirstLine(int layer);
    Circle* SetFirstCircle(int layer);
    PolygonStruct* SetFirstPolygon(int layer);
    Text* SetFirstText(int layer);
    Point* GetNextPoint();
    Line* GetNextLine();
    Circle* GetNextCircle();
    PolygonStruct* GetNextPolygon();
    Text* GetNextText();

    DWORD GetColor(int layer);
    void SetColor(int layer, DWORD c);
    DWORD GetColorBk(int layer);
    void SetColorBk(int layer, DWORD c);
    DWORD GetColorLimits(int layer);
    void SetColorLimits(int layer, DWORD c);
    LOGFONTA* GetFont(int layer);
    void SetFont(int layer, const LOGFONTA* font);
    int GetHorzTab(int layer);
    void SetHorzTab(int layer, int v);
    int GetVertTab(int layer);
    void SetVertTab(int layer, int v);
    int GetSize(int layer);
    void SetSize(int layer, int v);
    int GetStyle(int layer);
    void SetStyle(int layer, int v);
    UINT GetTextAlign(int layer);
    void SetTextAlign(int layer, UINT v);

    // Layer -1: every layer. Throws std::invalid_argument for an index outside the modes.
    void SetPaintMode(int mode, int layer);
    int GetPaintMode(int layer) const;
    int IsRedrawRequired() const { return redraw; }
    void RedrawRequired() { redraw = 1; }
    void ClearRedraw() { redraw = 0; }

    // Drawing (vector_image_paint.cpp).
    int Paint(CDC* dc, int layer, BYTE* data, int extra, int originX, int originY, int scrollX,
              int scrollY, int width, int height, double scale);
    int PaintOneLayer(CDC* dc, int layer, BYTE* data, int extra, int originX, int originY,
                      int scrollX, int scrollY, int width, int height, double scale,
                      PrintOptions* options);
    int Print(CDC* dc, int layer, int originX, int originY, int scrollX, int scrollY, int width,
              int height, double scale, PrintOptions* options);

    // The layer's polylines and points as editable shapes of the manager.
    int LoadVectorAsShapesList(CShapeManager* manager, int layer);

    CViewVirtual* GetView() const { return view; }

private:
    VectorImageHeader* header(int layer) const;
    bool validLayer(int layer) const { return created && layer >= 0 && layer < layerCount; }
    // Grows the block so that s more bytes fit; false when it cannot.
    bool makeRoom(int64_t s);
    void setBytesInUse(int v);
    int headLayerCount() const;
    template <class R>
    int appendRecord(int layer, R& record, size_t size, R* VectorImageHeader::*first,
                     R* VectorImageHeader::*last, int32_t VectorImageHeader::*count);
    template <class R>
    static R* advance(R*& cursor);

    CWnd* owner;
    int created = 0;
    BYTE* head = nullptr;
    BYTE* alloc = nullptr;
    BYTE* append = nullptr;
    int capacity = 0;
    CViewVirtual* view;
    std::vector<sFeatureArray> features;
    std::map<int, std::vector<VectorisedPolyLine>> closedLines;
    std::map<int, std::vector<VectorisedPolyLine>> openLines;
    Point* curPoint = nullptr;
    Line* curLine = nullptr;
    Circle* curCircle = nullptr;
    PolygonStruct* curPolygon = nullptr;
    Text* curText = nullptr;
    int layerCount = 0;
    std::vector<int> paintModes;
    int redraw = 1;
};

// Sets the cells of one segment, from one step after (x1, y1) up to (x0, y0); rows of width bytes.
void RasterizeLine(BYTE* raster, int x0, int y0, int x1, int y1, int width, int height, BYTE value);

// Converts the font height from points to device units of the device context.
void ConvertFontToDP(HDC dc, LOGFONTA* font);
