// The block of a vector image: head, layer headers, records and their chains.
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "VectorImage.h"
#include "plat/faultguard.h"
#include "plat/ui/msgbox.h"

namespace {

// Step by which makeRoom grows a full block, so a run of small records does not reallocate for
// each one.
constexpr int kGrowStep = 0x10000;
constexpr int kDefaultBytes = 0x40000000;
// Byte offsets of two ints kept inside the block's head, so the copy in Resize carries them along
// with the records.
constexpr int kHeadLayerCount = 12;
constexpr int kHeadBytesInUse = 16;

// Copies the four bytes out, so the address needs no int alignment.
int readInt(const BYTE* at) {
    int v;
    std::memcpy(&v, at, 4);
    return v;
}
void writeInt(BYTE* at, int v) { std::memcpy(at, &v, 4); }

void reportFault(const char* name) { MessageBox(nullptr, name ? name : "", "Error", MB_SYSTEMMODAL); }

// Runs body under the fault guard; a fault is reported and counts as failure.
template <class F>
bool guarded(F&& body) {
    plat::FaultInfo info;
    if (plat::RunGuarded(body, &info)) return true;
    reportFault(info.name);
    return false;
}

// A null address stays null: it marks an empty chain or the end of one, and moving it would make
// it look like a record.
template <class R>
void shift(R*& p, ptrdiff_t by) {
    if (p) p = reinterpret_cast<R*>(reinterpret_cast<BYTE*>(p) + by);
}

// Moves every address stored in the chains of the header by `by` bytes. Links are read at
// their new place: the records have already moved.
template <class R>
void shiftChain(R*& first, R*& last, ptrdiff_t by) {
    // first has to move before the walk that starts at it, and each r->next before the loop steps
    // through it. With a block going from 1000 to 5000, by is 4000 and a link to 1240 becomes
    // 5240.
    shift(first, by);
    shift(last, by);
    for (R* r = first; r; r = r->next) shift(r->next, by);
}

// Each chain a header holds must be listed here; one left out would keep pointing at the old place
// after Resize or AddLayer.
void shiftHeader(VectorImageHeader& h, ptrdiff_t by) {
    shiftChain(h.firstPoint, h.lastPoint, by);
    shiftChain(h.firstLine, h.lastLine, by);
    shiftChain(h.firstCircle, h.lastCircle, by);
    shiftChain(h.firstPolygon, h.lastPolygon, by);
    shiftChain(h.firstText, h.lastText, by);
}

}  // namespace

CVectorImage::CVectorImage(CWnd* ownerWnd, CViewVirtual* v) : owner(ownerWnd), view(v), paintModes(10, 0) {}

CVectorImage::~CVectorImage() { std::free(alloc); }

int CVectorImage::BytesInUse() const { return head ? readInt(head + kHeadBytesInUse) : 0; }
void CVectorImage::setBytesInUse(int v) { writeInt(head + kHeadBytesInUse, v); }
int CVectorImage::headLayerCount() const { return readInt(head + kHeadLayerCount); }

// Sets up a block that holds just its head: no layers, and append right behind the head. Gives 0
// when an image already exists, when the size cannot hold the head, or when the allocation fails.
int CVectorImage::Create(int bytes) {
    if (created) return 0;
    const int size = bytes == 0 ? kDefaultBytes : bytes;
    if (size < kVectorHeadBytes) return 0;
    BYTE* block = static_cast<BYTE*>(std::malloc(static_cast<size_t>(size)));
    if (!block) {
        reportFault("");
        return 0;
    }
    // Zeroing the head is enough: AddLayer clears each new header, and appendRecord writes a
    // record's bytes before they count as used.
    std::memset(block, 0, kVectorHeadBytes);
    head = alloc = block;
    append = block + kVectorHeadBytes;
    capacity = size;
    created = 1;
    layerCount = 0;
    for (int& m : paintModes) m = 0;
    setBytesInUse(kVectorHeadBytes);
    return 1;
}

// The cursors point into the freed block, so they are cleared with it. Without an image this does
// nothing, and Create may be called again afterwards.
void CVectorImage::Destroy() {
    if (!created) return;
    std::free(alloc);
    created = 0;
    head = alloc = append = nullptr;
    capacity = 0;
    layerCount = 0;
    curPoint = nullptr;
    curLine = nullptr;
    curCircle = nullptr;
    curPolygon = nullptr;
    curText = nullptr;
}

// Moves the image to a block of at least the present capacity. The old block is freed only once
// copying and relinking have succeeded, so a failure leaves the image as it was. After success,
// addresses handed out earlier, such as those from SetFirstPoint or GetImageHeader, no longer
// hold.
int CVectorImage::Resize(int bytes) {
    if (!created || bytes < capacity) return 0;
    BYTE* block = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bytes)));
    if (!block) {
        reportFault("");
        return 0;
    }
    const int used = BytesInUse();
    const bool ok = guarded([&] {
        std::memcpy(block, head, static_cast<size_t>(used));
        const ptrdiff_t by = block - head;
        // The headers are found from block and not through header(i), which still goes by the old
        // head.
        for (int i = 0; i < layerCount; ++i)
            shiftHeader(*reinterpret_cast<VectorImageHeader*>(block + kVectorHeadBytes + kVectorHeaderBytes * i), by);
    });
    if (!ok) {
        std::free(block);
        return 0;
    }
    // append and the cursors are moved by their distance from the old head, so head may be
    // replaced only after them.
    append = block + (append - head);
    shift(curPoint, block - head);
    shift(curLine, block - head);
    shift(curCircle, block - head);
    shift(curPolygon, block - head);
    shift(curText, block - head);
    std::free(alloc);
    head = alloc = block;
    capacity = bytes;
    return 1;
}

// Makes sure s more bytes fit, growing by whole steps. With capacity 100000, 99990 bytes used and
// s = 20, the block is 10 short; (10 + 65535) / 65536 gives one step and a new capacity of 165536.
// The sums are 64-bit, so a size beyond an int is seen and refused.
bool CVectorImage::makeRoom(int64_t s) {
    const int64_t used = BytesInUse();
    if (used + s <= capacity) return true;
    const int64_t steps = (used + s - capacity + kGrowStep - 1) / kGrowStep;
    const int64_t want = capacity + steps * kGrowStep;
    if (want > INT32_MAX) {
        reportFault("");
        return false;
    }
    return Resize(static_cast<int>(want)) != 0;
}

// The address holds only until the block moves, so it has to be fetched after makeRoom and not
// kept across it.
VectorImageHeader* CVectorImage::header(int layer) const {
    return reinterpret_cast<VectorImageHeader*>(head + kVectorHeadBytes + kVectorHeaderBytes * layer);
}

VectorImageHeader* CVectorImage::GetImageHeader(int layer) {
    if (!head) return nullptr;
    return header(layer);
}

// A layer that does not exist counts as empty. Only records in the block are looked at, not the
// polylines kept in closedLines and openLines.
int CVectorImage::LayerIsEmpty(int layer) {
    if (!validLayer(layer)) return 1;
    const VectorImageHeader* h = header(layer);
    return (h->numPoints || h->numLines || h->numCircles || h->numPolygons || h->numTexts) ? 0 : 1;
}

// The headers lie in one row in front of all records, so a new one is made by pushing the records
// up by one header and then correcting the links of the n older layers.
int CVectorImage::AddLayer(DWORD colour) {
    if (!created) return 0;
    redraw = 1;
    if (!makeRoom(kVectorHeaderBytes)) return 0;
    const int n = layerCount;
    const bool ok = guarded([&] {
        BYTE* records = head + kVectorHeadBytes + kVectorHeaderBytes * n;
        const int used = BytesInUse();
        // The regions overlap, hence memmove. The length is the used bytes minus the head and the
        // n headers, which stay where they are.
        std::memmove(records + kVectorHeaderBytes, records, static_cast<size_t>(used - (records - head)));
        setBytesInUse(used + kVectorHeaderBytes);
        for (int i = 0; i < n; ++i) shiftHeader(*header(i), kVectorHeaderBytes);
        VectorImageHeader* h = header(n);
        std::memset(h, 0, sizeof *h);
        h->colour = colour;
        // Style -1 makes polygons outlines without a fill.
        h->style = -1;
        append += kVectorHeaderBytes;
        writeInt(head + kHeadLayerCount, n + 1);
    });
    if (!ok) return 0;
    // The cursors are members outside the headers, so shiftHeader does not reach them.
    shift(curPoint, kVectorHeaderBytes);
    shift(curLine, kVectorHeaderBytes);
    shift(curCircle, kVectorHeaderBytes);
    shift(curPolygon, kVectorHeaderBytes);
    shift(curText, kVectorHeaderBytes);
    layerCount = headLayerCount();
    // The list starts with 10 modes; the eleventh layer makes it 16 long. A new layer is switched
    // on, whatever mode its slot held before.
    if (static_cast<int>(paintModes.size()) < layerCount) paintModes.resize(static_cast<size_t>(layerCount) + 5, 0);
    paintModes[static_cast<size_t>(n)] = 1;
    return 1;
}

template <class R>
int CVectorImage::appendRecord(int layer, R& record, size_t size, R* VectorImageHeader::*first,
                               R* VectorImageHeader::*last, int32_t VectorImageHeader::*count) {
    // Copies size bytes starting at record to the end of the used part and links them as the last
    // of the layer's chain. A line's or polygon's vertices must therefore follow it directly in
    // the caller's memory.
    if (!validLayer(layer)) return 0;
    redraw = 1;
    if (!makeRoom(static_cast<int64_t>(size))) return 0;
    return guarded([&] {
        R* stored = reinterpret_cast<R*>(append);
        std::memcpy(stored, &record, size);
        // The copied link is the caller's and means nothing here; the new record ends the chain.
        stored->next = nullptr;
        VectorImageHeader* h = header(layer);
        if (h->*last)
            (h->*last)->next = stored;
        else
            h->*first = stored;
        h->*last = stored;
        ++(h->*count);
        append += size;
        setBytesInUse(BytesInUse() + static_cast<int>(size));
    })
               ? 1
               : 0;
}

namespace {
// Record sizes; negative counts are refused (the size would not describe the record).
int64_t lineSize(const Line& l) { return l.n < 0 ? -1 : 16 + 8 * int64_t{l.n}; }
// The size follows from the counts: 5 vertices in 1 ring take 16 + 40 + 4 = 60 bytes. It is worked
// out in 64 bits so that a large count cannot wrap to a small size.
int64_t polygonSize(const PolygonStruct& p) {
    return (p.n < 0 || p.k < 0) ? -1 : 16 + 8 * int64_t{p.n} + 4 * int64_t{p.k};
}
}  // namespace

int CVectorImage::Add(int layer, Point& p) {
    return appendRecord(layer, p, sizeof p, &VectorImageHeader::firstPoint, &VectorImageHeader::lastPoint,
                        &VectorImageHeader::numPoints);
}

int CVectorImage::Add(int layer, Line& l) {
    const int64_t s = lineSize(l);
    if (s < 0 || s > INT32_MAX) return 0;
    return appendRecord(layer, l, static_cast<size_t>(s), &VectorImageHeader::firstLine,
                        &VectorImageHeader::lastLine, &VectorImageHeader::numLines);
}

int CVectorImage::Add(int layer, Circle& c) {
    return appendRecord(layer, c, sizeof c, &VectorImageHeader::firstCircle, &VectorImageHeader::lastCircle,
                        &VectorImageHeader::numCircles);
}

int CVectorImage::Add(int layer, PolygonStruct& p) {
    const int64_t s = polygonSize(p);
    if (s < 0 || s > INT32_MAX) return 0;
    return appendRecord(layer, p, static_cast<size_t>(s), &VectorImageHeader::firstPolygon,
                        &VectorImageHeader::lastPolygon, &VectorImageHeader::numPolygons);
}

// The record is copied as it stands, so whatever it points to stays with the caller.
int CVectorImage::Add(int layer, Text& t) {
    return appendRecord(layer, t, sizeof t, &VectorImageHeader::firstText, &VectorImageHeader::lastText,
                        &VectorImageHeader::numTexts);
}

// These polylines are held per layer number outside the block: they take no room in it and are not
// counted in a header.
int CVectorImage::Add(int layer, VectorisedPolyLine line, int closed) {
    (closed ? closedLines : openLines)[layer].push_back(std::move(line));
    return 1;
}

void CVectorImage::SetFeatures(const std::vector<sFeatureArray>& f) { features = f; }

const std::vector<VectorisedPolyLine>* CVectorImage::ClosedLines(int layer) const {
    auto it = closedLines.find(layer);
    return it == closedLines.end() ? nullptr : &it->second;
}

const std::vector<VectorisedPolyLine>* CVectorImage::OpenLines(int layer) const {
    auto it = openLines.find(layer);
    return it == openLines.end() ? nullptr : &it->second;
}

// Past the last record the cursor is null and stays so, which makes further calls harmless.
template <class R>
R* CVectorImage::advance(R*& cursor) {
    if (cursor) cursor = cursor->next;
    return cursor;
}

// Starts a walk that GetNextPoint continues. There is one cursor per kind of record for the whole
// image, so starting on another layer gives up the walk in progress. A refused layer leaves the
// cursor as it was.
Point* CVectorImage::SetFirstPoint(int layer) {
    if (!validLayer(layer)) return nullptr;
    return curPoint = header(layer)->firstPoint;
}
Line* CVectorImage::SetFirstLine(int layer) {
    if (!validLayer(layer)) return nullptr;
    return curLine = header(layer)->firstLine;
}
Circle* CVectorImage::SetFirstCircle(int layer) {
    if (!validLayer(layer)) return nullptr;
    return curCircle = header(layer)->firstCircle;
}
PolygonStruct* CVectorImage::SetFirstPolygon(int layer) {
    if (!validLayer(layer)) return nullptr;
    return curPolygon = header(layer)->firstPolygon;
}
Text* CVectorImage::SetFirstText(int layer) {
    if (!validLayer(layer)) return nullptr;
    return curText = header(layer)->firstText;
}
Point* CVectorImage::GetNextPoint() { return advance(curPoint); }
Line* CVectorImage::GetNextLine() { return advance(curLine); }
Circle* CVectorImage::GetNextCircle() { return advance(curCircle); }
PolygonStruct* CVectorImage::GetNextPolygon() { return advance(curPolygon); }
Text* CVectorImage::GetNextText() { return advance(curText); }

// For a layer that does not exist the getter gives zero and the setter does nothing.
#define VECTOR_ATTRIBUTE(Get, Set, Type, field)            \
    Type CVectorImage::Get(int layer) {                    \
        return validLayer(layer) ? header(layer)->field : Type{}; \
    }                                                      \
    void CVectorImage::Set(int layer, Type v) {            \
        if (!validLayer(layer)) return;                    \
        header(layer)->field = v;                          \
        redraw = 1;                                        \
    }
VECTOR_ATTRIBUTE(GetColor, SetColor, DWORD, colour)
VECTOR_ATTRIBUTE(GetColorBk, SetColorBk, DWORD, colourBk)
VECTOR_ATTRIBUTE(GetColorLimits, SetColorLimits, DWORD, colourLimits)
VECTOR_ATTRIBUTE(GetHorzTab, SetHorzTab, int, horzTab)
VECTOR_ATTRIBUTE(GetVertTab, SetVertTab, int, vertTab)
VECTOR_ATTRIBUTE(GetSize, SetSize, int, size)
VECTOR_ATTRIBUTE(GetStyle, SetStyle, int, style)
VECTOR_ATTRIBUTE(GetTextAlign, SetTextAlign, UINT, textAlign)
#undef VECTOR_ATTRIBUTE

LOGFONTA* CVectorImage::GetFont(int layer) { return validLayer(layer) ? &header(layer)->font : nullptr; }

void CVectorImage::SetFont(int layer, const LOGFONTA* font) {
    if (!validLayer(layer) || !font) return;
    std::memcpy(&header(layer)->font, font, sizeof(LOGFONTA));
    redraw = 1;
}

// Layer -1 sets the mode of all present layers.
void CVectorImage::SetPaintMode(int mode, int layer) {
    if (!created) return;
    if (layer == -1) {
        for (int i = 0; i < layerCount && i < static_cast<int>(paintModes.size()); ++i)
            paintModes[static_cast<size_t>(i)] = mode;
    } else {
        // The bound is the length of the mode list, which can exceed the number of layers: with
        // three layers, index 7 is still accepted.
        if (layer < 0 || layer >= static_cast<int>(paintModes.size()))
            throw std::invalid_argument("paint mode layer");
        paintModes[static_cast<size_t>(layer)] = mode;
    }
    redraw = 1;
}

// An index outside the list reads as 0, which Paint and Print take as switched off.
int CVectorImage::GetPaintMode(int layer) const {
    return layer >= 0 && layer < static_cast<int>(paintModes.size()) ? paintModes[static_cast<size_t>(layer)] : 0;
}
