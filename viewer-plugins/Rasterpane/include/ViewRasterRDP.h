#pragma once
// CViewRasterRDP: the image view of an internal raster file. Create reads the file's tags into
// the CViewRaster part: image record (tag 0), statistics (tag 2, or tag 3 for the phase of a
// complex image), palette (tag 201), georeference (tags 302, 303, 308, 1000, 1001), row
// coordinates (tag 321) and the position of the pixel data; then the view is prepared and
// painted as any single-band raster view. SaveBox writes a box of the image as a new internal
// raster file whose georeferencing tags are adjusted to the box.
//
// A file with a coordinate system (tags 1000 and 1001) keeps its corners in that system's own
// units (eastings and northings of a projection); the base's forward and reverse transforms
// take its map points to and from the default geographic system, so FileToMap and MapToFile
// speak degrees for it as for every view.
//
// Where the file carries a finer geolocation than its corners (the rows of tag 321, the
// sensor model of its geocoding record with tag 304's ground-to-slant polynomials), its image
// locator (CImageGeolocation) gives the view's map points.
//
// Statistics count channels from 1, the channel operations from 0, as the base does.
#include <cstdint>

#include "GeoTransform.h"
#include "ViewRaster.h"

class CMeterInfoBase;

class CViewRasterRDP : public CViewRaster {
public:
    CViewRasterRDP();
    ~CViewRasterRDP() override;

    // 1 on success. With keepPath 0 the tags come from path but the pixels from memoryData
    // (direct read, no pyramid).
    int Create(const char* path, CreateViewStruct* request, void* memoryData, int keepPath);

    int GetInfoEx() override;
    const char* GetFileFormatName() override { return "Internal format"; }
    const char* GetFileFormatExt() override { return "rdp"; }
    int GetNumChannel() override { return 1; }
    void GetChannelName(char* buffer, int length, int channel) override;
    void GetChannelPathName(char* buffer, int length, int channel) override;
    int GetChannelPixelType(int channel) override { return channel == 0 ? m_pixelType : 0; }
    CViewVirtual* GetChannelView(int channel) override { return channel == 0 ? this : nullptr; }
    // Box corners inclusive; step s keeps columns and rows left + k s, top + k s inside the box
    // (below 1: every pixel). Nothing happens for a channel other than 0 or a null path. A
    // failed creation or write shows "Error of file creating !"; a cancellation removes the
    // new file silently.
    void SaveBox(const char* path, RECT& box, int step, int channel, unsigned long,
                 CMeterInfoBase* progress) override;
    // SaveBox without the message: 1 written, 0 nothing asked or the box lies outside the
    // image, -1 creation or write failed, -2 cancelled (the new file is then gone). The
    // georeferencing tags describe the sampled grid.
    int WriteBox(const char* path, const RECT& box, int channel, CMeterInfoBase* progress, int step = 1);

    // What Create found, for the viewer and for checks.
    int ProjectionFlag() const { return m_projection; }
    CGeoTransform& ToGeographic() { return *GetForwardTransform(); }
    CGeoTransform& FromGeographic() { return *GetReverseTransform(); }
    int64_t DataOffset() const { return m_dataOffset; }
    int RowStride() const { return m_rowBytes; }
    int PixelBytes() const { return m_pixelBytes; }
    const TransformMatrix& MapToImage() const { return m_mapToFile; }
    const BilinearInterpMatrix& Corners() const { return m_corners; }
    int RowCount() const { return static_cast<int>(m_rowLat.size() / 3); }
    const double* RowLatitudes() const { return m_rowLat.data(); }
    const double* RowLongitudes() const { return m_rowLon.data(); }

private:
    int ReadStatistics(const char* path, const CreateViewStruct& request);
    int FindPixelData(const char* path, int dataTag);
    void ReadPalette(const char* path);
    void ReadGeoreference(const char* path);
    void ReadRowCoordinates(const char* path, int height);
    void ReadFinestGeolocation(const char* path);
};
