#pragma once
// The fill-shape dialog of the child-window frame, made apart: its parameter record shares a
// name with the shape library's own, so the two headers never meet in one file.
#include <memory>

class CDialog;
class CWnd;

std::unique_ptr<CDialog> MakeMdiFillShapeDlg(CWnd* parent);
