#pragma once
// "Object style" (template 9870): the look of the grid layer's named points - symbol colour,
// kind and size, label font size, colours, background, position and distances. Every change
// goes at once into the settings record and, when there is one, into the layer's image (the
// image window is then redrawn); Cancel, Escape and the system menu put the record and the
// image back as they were when the dialog was made. Values the lists do not offer are
// replaced by the first item's when the dialog opens.
#include "GridSettings.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

// The setters of the grid layer's vector image that the dialog calls (layer 0 symbols,
// layer 1 labels).
class PointStyleImage {
public:
    virtual ~PointStyleImage() = default;
    virtual void SetColor(int layer, COLORREF color) = 0;
    virtual void SetColorBk(int layer, COLORREF color) = 0;
    virtual void SetStyle(int layer, int style) = 0;
    virtual void SetSize(int layer, int size) = 0;
    virtual void SetFont(int layer, const MapFont* font) = 0;
    virtual void SetTextAlign(int layer, unsigned align) = 0;
    virtual void SetHorzTab(int layer, int pixels) = 0;
    virtual void SetVertTab(int layer, int pixels) = 0;
};

// The index of the first item whose data is value, or -1.
int FindComboItemByData(CComboBox& combo, int value);

class CPointStyleDlg : public CDialog {
public:
    enum {
        IDD = 9870,
        IDC_SWATCH_POINTER = 9813, IDC_SWATCH_BACKGROUND = 9816, IDC_FONT_SAMPLE = 9821,
        IDC_STYLE = 9832, IDC_SIZE = 9834, IDC_FONT = 9838, IDC_BACKGROUND = 9840, IDC_FONT_SIZE = 9842,
        IDC_HORZ_POS = 9844, IDC_VERT_POS = 9846, IDC_HORZ_DIST = 9848, IDC_VERT_DIST = 9850,
        IDC_GROUP_POINTER = 9851, IDC_GROUP_TEXT = 9852, IDC_GROUP_BACKGROUND = 9853,
        IDC_LABEL_COLOR1 = 9854, IDC_LABEL_STYLE = 9855, IDC_LABEL_SIZE1 = 9856, IDC_LABEL_SIZE2 = 9857,
        IDC_LABEL_HORZ = 9858, IDC_LABEL_VERT = 9880, IDC_LABEL_DIST1 = 9881, IDC_LABEL_DIST2 = 9882,
    };

    CPointStyleDlg(CWnd* parent, GridSettings* settings, CWnd* imageWindow, PointStyleImage* image);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    const CRect& PointerSwatch() const { return m_pointerRect; }
    const CRect& BackgroundSwatch() const { return m_backRect; }

private:
    void Redraw();
    void ApplyAlign();
    void Preview(CDC* dc);
    void SelectByData(CComboBox& combo, int32_t& field);
    void ChooseFont();

    GridSettings* m_settings;
    GridSettings m_snapshot;
    CWnd* m_imageWindow;
    PointStyleImage* m_image;
    bool m_updating = false;
    CRect m_pointerRect, m_backRect, m_sampleRect;
    CComboBox m_style, m_horz, m_vert;
    CButton m_background;
    CSpinButtonCtrl32 m_spins[4];  // symbol size, horizontal and vertical distance, font size
};
