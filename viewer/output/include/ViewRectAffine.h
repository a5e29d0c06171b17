/*
 * Presents a CViewRect to the affine dialog through the AffineTarget interface, which covers the
 * window's state, flips, scales, angle and image sizes.
 */
#pragma once
// The image window as the affine transform dialog's target.
#include "GeometricTransformDlg.h"

class CViewRect;

class ViewRectAffine : public AffineTarget {
public:
    explicit ViewRectAffine(CViewRect& window) : m_window(window) {}
    virtual ~ViewRectAffine() = default;
    bool ViewerFree() override;
    std::string ActiveTitle() override;
    bool GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) override;
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) override;
    int ImageWidth() override;
    int ImageHeight() override;
    int AffineImageWidth() override;
    int AffineImageHeight() override;

private:
    // Held by reference and not owned, so the window must outlive this object.
    CViewRect& m_window;
};
