#pragma once
// "Coordinate grid and objects" (template 9869): the modeless options dialog of one grid
// layer. Grid and objects on or off, grid step and colours, the named points of
// "Points.txt" (added, edited and deleted through "Object description"), "Object style", and
// the build of the grid, which runs on a worker while the image window is locked and can be
// stopped from the same button. Every setting change is stored at once; every change of the
// point list rewrites the point file.
//
// The worker never touches the dialog's controls: it reports its end with a message that the
// dialog handles on its own thread.
#include <atomic>
#include <string>
#include <vector>

#include "CustomMeterInfo.h"
#include "GridPoints.h"
#include "GridSettings.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CMapGeo;

class CGeoDlg : public CDialog {
public:
    enum {
        IDD = 9869,
        IDC_PROGRESS = 9800, IDC_PROGRESS_TEXT = 9801, IDC_GRID = 9802, IDC_OBJECTS = 9806, IDC_STYLE = 9807,
        IDC_POINTS = 9808, IDC_ADD = 9809, IDC_EDIT = 9810, IDC_DELETE = 9811, IDC_SWATCH_GRID = 9812,
        IDC_SWATCH_OBJECTS = 9815, IDC_STEP = 9825,
        IDC_GROUP_POINTS = 9883, IDC_STEP_LABEL = 9884, IDC_COLOR_LABEL1 = 9885, IDC_COLOR_LABEL2 = 9886,
    };
    // Sent by the worker to the dialog when a build has ended.
    static constexpr UINT kBuildEnded = 0x0400 + 0x269;

    CGeoDlg(CMapGeo* layer, GridSettings* settings);
    ~CGeoDlg() override;

    // Shows (re-reading the point list) or hides the dialog.
    void ShowDialog(bool show);
    bool IsShown() const { return m_shown; }
    bool IsRunning() const { return m_running; }
    const std::vector<PunktRecord>& Points() const { return m_points; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Redraw();
    void PaintSwatches(CDC* dc);
    void EditPoint(bool add);
    void DeletePoint();
    void WritePoints();
    void BuildEnded();
    static void BuildJob(void* dialog);

    CMapGeo* m_layer;
    GridSettings* m_settings;
    std::vector<PunktRecord> m_points;
    bool m_modified = false, m_shown = false;
    std::atomic<bool> m_running{false};
    CRect m_gridRect, m_objectsRect;
    CCustomMeterInfo m_meter;
    CButton m_grid, m_objects;
    CComboBox m_step;
    CListBox m_list;
    CProgressCtrl m_progress;
};
