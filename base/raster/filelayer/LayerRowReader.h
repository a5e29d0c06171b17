#pragma once
// CLayerRowReader: the rows of layer 0 of an internal raster file, for reading, whatever the
// file's pixel layout. A row-layout file is mapped through CRDPLayer and Row hands out pointers
// into the mapping; a block-layout file (version 4, written by CFileLayer's default mode) has
// no rows to point at, so it is opened read-only through CFileLayer and each Row is read into a
// buffer the reader owns, valid until the next Row or DoubleRow call. Statistics come from the
// file's tag 2 either way (0 when absent); tags are read from the file by path.
// Nothing here throws: a failed read is a null row or false.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFileLayer;
class CMeterInfoBase;
class CRDPLayer;

class CLayerRowReader {
public:
    explicit CLayerRowReader(CMeterInfoBase* progress = nullptr);
    ~CLayerRowReader();
    CLayerRowReader(const CLayerRowReader&) = delete;
    CLayerRowReader& operator=(const CLayerRowReader&) = delete;

    // 1 when the file's layer 0 is open in one of the two layouts, else 0.
    int Open(const char* path);
    void Close();
    bool IsOpen() const { return m_open; }
    // True when the file is in the block layout (rows are copies, not pointers).
    bool Blocks() const { return m_open && !m_rows; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Type() const { return m_type; }
    int PixelBytes() const { return m_pixelBytes; }
    double Min() const;
    double Max() const;
    double Mean() const;
    double StdDev() const;

    // Row y's pixels (Width() * PixelBytes() bytes); null outside the image or on a failed read.
    const void* Row(int y);
    // Column x's pixels from row 0 down into out (Height() * PixelBytes() bytes); false outside
    // the image or on a failed read.
    bool Column(int x, void* out);
    // Row y as doubles; component 1 the value or real part, 2 the imaginary part.
    bool DoubleRow(int y, double* out, unsigned component);

    // The tag's int32 length field; 0 when absent.
    int TagLength(int id) const;
    // Copies min(length, size) bytes of the record from its length field on; nonzero when read.
    int GetTag(int id, int size, void* buffer) const;

private:
    std::unique_ptr<CRDPLayer> m_layer;
    std::unique_ptr<CFileLayer> m_blocks;
    std::vector<unsigned char> m_row;
    std::string m_path;
    CMeterInfoBase* m_progress;
    void** m_rows = nullptr;
    bool m_open = false;
    int m_width = 0, m_height = 0, m_type = 0, m_pixelBytes = 0;
};
