#pragma once
// Texts of the graph windows and the display tools by id, in the user's language (or the
// given one, 1033 or 1049). Ids shared with Sarcore's table (channel and palette names) are
// found there when the tools' own table lacks them.
#include <string>

#include "plat/resources.h"

std::string ToolString(int id, int language = 0);

// Ids of the tools' own texts.
enum ToolStringId : int {
    kStrFitToWindow = 5201,     // context menu of a graph window
    kStrSavePicture = 5202,
    kStrSaveCaption = 5203,     // message box after saving
    kStrSaveDone = 5204,
    kStrSaveFailed = 5205,
    kStrNoName = 5206,          // legend placeholder
    kStrBmpFilter = 5207,
    kStrSuffixPhase = 5210,     // component suffixes of complex series
    kStrSuffixImaginary = 5211,
    kStrSuffixReal = 5212,
    kStrSuffixDecibel = 5213,
    kStrSuffixAmplitude = 5214,
    kStrPaletteFilter = 5220,   // " (*.pal)|*.pal||" after the name
};
