#pragma once
// CTabPreviewDlg: the "Preview" page of the file information dialog (template 112). For
// each selected file it asks the file's format to draw a 200 x 200 preview (format command
// 6) and paints it stretched over the whole page; a format that draws nothing (no answer
// bit 0x2) leaves the default picture. Rows are handed to the format bottom-up (the first
// row in memory is the bottom one), 600 bytes apart, 3 bytes per pixel (blue, green, red);
// the request is a zeroed record whose commandData holds a CommandThumbnail.
#include <cstdint>

#include "CreateViewStruct.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

constexpr int IDC_PREVIEW_BITMAP = 179;

class CTabPreviewDlg : public CDialog {
public:
    explicit CTabPreviewDlg(CWnd* parent = nullptr);
    ~CTabPreviewDlg() override;

    BOOL OnInitDialog() override;
    void SetFile(CreateViewStruct* view, const char* name);
    void OnPaint() override;
    // Draws the shown picture stretched over rect.
    void PaintInto(CDC* dc, const CRect& rect);
    bool ShowsPreview() const { return m_showingPreview; }

    static constexpr int kRowBytes = 600;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

private:
    CDC m_previewDC, m_defaultDC;
    CBitmap m_section, m_default;
    uint8_t* m_pixels = nullptr;
    std::vector<uint8_t> m_rows;  // what the format draws, bottom-up
    bool m_showingPreview = false;
};
