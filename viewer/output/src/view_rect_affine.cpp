// The image window behind the affine transform dialog.
#include "ViewRectAffine.h"

#include "ViewRect.h"

bool ViewRectAffine::ViewerFree() { return m_window.IsViewerFree() != 0; }
// Copied into a std::string, so the result does not depend on how long the window's own string
// lives.
std::string ViewRectAffine::ActiveTitle() { return m_window.GetActiveTitle().GetString(); }
// With no active transform the second call is skipped, so the output arguments keep their values
// and the result is false.
bool ViewRectAffine::GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
    return m_window.IsAffineActive() && m_window.GetAffineData(flipV, flipH, sx, sy, angle) != 0;
}
// Passed on unchanged, with no check that the viewer is free; callers ask ViewerFree themselves.
void ViewRectAffine::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    m_window.SetAffineData(on, flipV, flipH, sx, sy, angle);
}
int ViewRectAffine::ImageWidth() { return m_window.ImageWidth(); }
int ViewRectAffine::ImageHeight() { return m_window.ImageHeight(); }
int ViewRectAffine::AffineImageWidth() { return m_window.AffineImageWidth(); }
int ViewRectAffine::AffineImageHeight() { return m_window.AffineImageHeight(); }
