#pragma once
// CViewVector: a vector image as a layer of an image window, a view of kind 2 (vector) that
// the window draws over its raster views. The view does not own its vector image: whoever
// made the image keeps it alive while the view exists and deletes it afterwards.
//
// It draws only while active and only when asked to read (noFileRead 0); the image's redraw
// flag tells the window when to repaint. Every raster operation answers 0 or nothing, so a
// vector layer never takes part in saving or statistics.
#include "ViewVirtual.h"

class CVectorImage;

class CViewVector : public CViewVirtual {
public:
    CViewVector();
    ~CViewVector() override;

    // The image and the size of the image it lies over.
    void Create(CVectorImage* image, int width, int height);
    CVectorImage* GetVectorImage() const { return m_image; }

    void ActiveView(int active) override;
    int PrepareImage(CWnd* window, CMeterInfoBase* progress) override;
    int GetInfoEx() override { return kViewKindVector; }
    const char* GetTitle() override { return ""; }
    int GetSizePixel() override { return 0; }
    int IsRedrawRequired() override;
    void RedrawRequired() override;
    int GetNumRasterOperation() override { return 0; }
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY, int width,
                  int height, double scale, int noFileRead, int reread, int external) override;
    void SetScale(double) override {}
    void GetChannelName(char* buffer, int length, int channel) override;
    void GetChannelPathName(char* buffer, int length, int channel) override;

    using CViewVirtual::FileToMap;
    using CViewVirtual::MapToFile;
    virtual int FileToMap(SPoint&, int) { return 0; }
    virtual int MapToFile(SPoint&, int) { return 0; }

private:
    CVectorImage* m_image = nullptr;
};
