#pragma once
// CPrintViewerDlg: the modal "Print" window of one image window. It prints one page with the
// picture of the active image - the whole image, the part under the selection frame, or a
// copy of the whole screen - with the vector layers shown over it, a header line above and a
// signature line below; both lines may hold the keys "/d" date, "/t" time, "/s" satellite
// name and "/f" file name.
//
// The page settings, the page set-up, the preview and the printer dialog are CPrinter's. For
// the page set-up sample, the preview and the "Screen" choice the picture is first drawn
// once into a screen-sized 24-bit bitmap (the preview picture) and stretched onto the page;
// printing the whole image or the subset draws it at printer resolution in screen-sized
// tiles. Print leaves the window open; Cancel stores the page settings and the window's own
// choices under <AppRegKey>\Viewer\Printer ("DISPLAY", "FULLIMAGE", "FRAME", "HEADER",
// "SIGNATURE" and the 60-byte "FONT", written only once a font was chosen or loaded; a stored
// "FONT" of another length is not used).
//
// Without an active view the window closes itself before showing.
#include <string>

#include "PrintLayout.h"
#include "Printer.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/logfont.h"

class CViewRect;
class CViewVirtual;

class CPrintViewerDlg : public CDialog {
public:
    enum {
        IDD = 1817,
        IDC_PAGE_OPTIONS = 2096,
        IDC_PREVIEW = 2098,
        IDC_HEADER = 2100,
        IDC_SIGNATURE = 2102,
        IDC_FULL_IMAGE = 2104,
        IDC_SCREEN = 2107,
        IDC_SUBSET = 2118,
        IDC_FONT = 2119,
    };

    CPrintViewerDlg(CWnd* parent, CViewRect* window);
    ~CPrintViewerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;      // Print
    void OnCancel() override;  // stores the settings and closes
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The page function given to the printer (lengths in 1/100 mm; data is the dialog).
    static void PrintViewerPage(CDC* dc, int page, double scale, int width, int height, int left,
                                int top, void* data);
    static std::string SettingsKey();

    // The printed area of the current choice, in image pixels (the screen's for "Screen").
    PrintRect Area() const;
    CPrinter& Printer() { return m_printer; }
    // The preview picture: drawn at most once per change of choice, font or preview scale.
    void DrawPreviewPicture();
    CDC* PreviewDC() { return &m_memory; }
    int PictureWidth() const { return m_pictureW; }
    int PictureHeight() const { return m_pictureH; }
    const LOGFONTA& Font() const { return m_font; }
    // The header and signature with their keys replaced.
    std::string HeaderText() const;
    std::string SignatureText() const;

private:
    enum class Choice { FullImage, Subset, Screen };
    Choice Chosen() const;
    void Choose(int id);
    void ChooseFont();
    void LoadSettings();
    bool SaveSettings();
    void SetButtonFont();
    std::string Keyed(int id) const;
    void DrawPage(CDC* dc, double scale, int W, int H, int X, int Y);
    bool RenderTile(double k, int x, int y, int w, int h, CDC* tile);
    void PrintVectors(CDC* dc, int originX, int originY, int scrollX, int scrollY, int width,
                      int height, double scale, int yDown, double factor);
    void TellDrawingFault(const char* what);

    CPrinter m_printer;
    int m_imageW = 0, m_imageH = 0;
    int m_frameX = 0, m_frameY = 0, m_frameW = 0, m_frameH = 0;
    int m_screenW = 0, m_screenH = 0;
    PrintRect m_area;
    double m_lastScale = 1.0;
    CViewRect* m_window = nullptr;
    CViewVirtual* m_view = nullptr;
    int m_info = 0;
    bool m_fontChosen = false;  // "FONT" is written only then
    LOGFONTA m_font{};
    CFont m_buttonFont;
    bool m_previewing = false;
    bool m_pictureReady = false;
    int m_pictureW = 0, m_pictureH = 0;
    CDC m_memory;
    CBitmap m_dib;
    BYTE* m_bits = nullptr;
    int m_stride = 0;
};

const DlgTemplate* PrintViewerDlgTemplate(int language = 0);
