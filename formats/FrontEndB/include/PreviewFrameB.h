#pragma once
// The preview frame of the import sheet's main page: the product's quick-look scaled into
// the control (the whole image fits, centred along the longer free side) with the subset
// selection over it.
//
// The picture is handed as packed blue, green, red bytes, top row first; it is kept with
// rows padded to four bytes and drawn top row at the top, so that it agrees with the
// selection, which is in image pixels measured from the top-left corner. Without a picture
// the image frame is white. A non-empty selection is drawn with a one-pixel white outline and
// both diagonals, with or without a picture. A drag that starts on the selection moves it
// inside the image and notifies the parent (WM_NOTIFY, code kPreviewDragged) on every move.
#include <cstdint>
#include <vector>

#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

namespace frontb {

struct PreviewFit {
    float scale = 0.0f;  // client pixels per image pixel
    int x = 0, y = 0;    // offsets of the image in the client area
};
PreviewFit FitPreview(int clientWidth, int clientHeight, int imageWidth, int imageHeight);

class CFramePreview : public CStatic {
public:
    void SetImageSize(int width, int height);
    // Bytes shorter than width x height x 3 clear the picture.
    void SetPicture(const std::vector<uint8_t>& bgr, int width, int height);
    bool HasPicture() const { return !m_pixels.empty(); }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    void SetSelection(const CRect& selection);
    CRect GetSelection() const { return m_selection; }
    // The image frame and the selection in client pixels, for a client of cw x ch.
    CRect MappedFrame(int cw, int ch) const;
    CRect MappedSelection(int cw, int ch) const;
    // The selection in the control's own client pixels.
    CRect MappedSelection() const;
    bool IsDragging() const { return m_dragging; }
    // Paints the frame and the selection for a client of cw x ch.
    void Draw(CDC& dc, int cw, int ch) const;

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    CSize clientSize() const;
    int m_width = 0, m_height = 0;
    int m_picWidth = 0, m_picHeight = 0;
    std::vector<uint8_t> m_pixels;
    CRect m_selection{0, 0, 0, 0};
    CPoint m_dragStart;
    CRect m_dragSelection{0, 0, 0, 0};
    bool m_dragging = false;
};

}  // namespace frontb
