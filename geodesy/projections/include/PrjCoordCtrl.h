#pragma once
// CPrjCoordCtrl: a composite control that shows and edits one coordinate in the coordinate
// system of a CGeoReferenceData: the projection's name, one labelled edit per component and,
// for geographic coordinates, a "Decimal format" check box (id 2000) that switches the
// degree form. The owner binds it to a placeholder of its dialog (SubclassDlgItem), calls
// Create once, then SetProjection and SetCoord / GetCoord. Child ids: fields 1..3, the
// projection-name box 4, the check box 2000. The fields are masked edits whose masks follow
// the coordinate system and the degree or decimal form.
#include "GeoCoord.h"
#include "GeoReferenceData.h"
#include "MaskEdit.h"
#include "plat/ui/controls.h"

class CPrjCoordCtrl : public CStatic {
public:
    enum { IDC_FIELD1 = 1, IDC_NAME = 4, IDC_DECIMAL = 2000 };

    CPrjCoordCtrl();
    ~CPrjCoordCtrl() override;

    int Create();
    int SetProjection(CGeoReferenceData* data);
    int SetCoord(const CGeoCoord* coord);
    int GetCoord(CGeoCoord* coord);
    int GetProjection() const;
    int IsFocused() const;
    int EnableWindow(int enable);
    void ModifyStyleEx(int remove, int add) { m_style = add | (m_style & ~remove); }
    int StyleWord() const { return m_style; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool Decimal() const;
    void SetMasks();
    int m_style = 0;
    RECT m_client{0, 0, 1, 1};
    CGeoReferenceData* m_data = nullptr;
    double m_unit = 0;
    CString m_captions[4];
    RECT m_rects[9];
    CStatic m_labels[4];
    CMaskEdit m_edits[4];
    CButton m_decimal;
    CGeoCoord m_coord;
    bool m_created = false;
};
