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
// The frame reports its layers to the dialog, which fits the image into the frame when ready.
//
// ModalCoregTool opens the self-deleting "Tie Points" tool (CoregGCPTool.h) on the master and
// slave paths, without tie-point file or result string, at the bottom left of the screen, and
// shows the window that owns the parent dialog; that window is enabled again when the tool
// closes. The tool pointer argument is not used.
#include "plat/mfc/cstring.h"

class CWnd;
class CDialog;
class CCoregGCPTool;
struct Kadr_Corners_Struct;
class CFrameViewer;
class CMathRectif;
struct RGBFilesStruct;

int ModalGSPTool(CWnd* parent, RGBFilesStruct* channels, CFrameViewer** frame, CMathRectif* rectif);
void ModalCoregTool(CDialog* parent, CString master, CString slave, CString third, CString fourth, CCoregGCPTool* unused,
                    CMathRectif* rectif, Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1,
                    int* status2);
