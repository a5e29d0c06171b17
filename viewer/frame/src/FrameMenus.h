#pragma once
// The frame's menu bar, the image window's context menu and the two toolbars, in the user's
// language, with the command ids the frame handles.
#include <string>
#include <vector>

#include "CommandStates.h"
#include "plat/ui/frame.h"

std::vector<MenuItem> FrameMenuBar();
std::vector<MenuItem> FrameContextMenu();
const std::vector<UINT>& MainToolBarCommands();
const std::vector<UINT>& MapToolBarCommands();
// Our pictures of the toolbar buttons.
void DrawToolBarButton(UINT id, CDC& dc, const RECT& box);
// The tooltip of a button: "Open raster file ( Ctrl+O )" ...
const char* ToolBarTip(UINT id);
// What a disabled command tells the user about why it is off.
std::string DisabledReasonText(UINT id, DisabledCause cause);
// The map-format item (2273) of a viewer that has no map formats.
std::string NoMapFormatsText();
