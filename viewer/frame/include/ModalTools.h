#pragma once
// Entry points for tool modules outside the viewer: a viewer frame with the extended
// control-point dialog over it.
//
// ModalGSPTool opens a frame (user menu mode 0x05FFFFFC) on the first channel file, or on the
// three as one true-colour layer when the second and third are both given, with the control-
// point dialog (template 1928) placed at the bottom left of the screen and the frame above it.
// The window that owns the parent is disabled while the tool is open and enabled again when
// the dialog closes; closing the dialog also closes the frame. The frame is stored in *frame
// (it belongs to its window: the pointer is valid while the window lives). Always returns 0.
class CWnd;
class CFrameViewer;
class CMathRectif;
struct RGBFilesStruct;

int ModalGSPTool(CWnd* parent, RGBFilesStruct* channels, CFrameViewer** frame, CMathRectif* rectif);
