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
    kStrBrightCaption = 5230,   // dialog texts of the tools
    kStrChannel = 5231,
    kStrBrightness = 5232,
    kStrContrast = 5233,
    kStrApply = 5234,
    kStrCancel = 5235,
    kStrHistogramCaption = 5236,
    kStrInputHistogram = 5237,
    kStrOutputHistogram = 5238,
    kStrEqualization = 5239,
    kStrLogarithmic = 5240,
    kStrColour = 5241,
    kStrHistogramInterval = 5242,
    kStrPalette = 5243,
    kStrBins = 5244,
    kStrUpdate = 5245,
    kStrLoad = 5246,
    kStrSave = 5247,
    kStrMin = 5248,
    kStrMax = 5249,
    kStrGraphCaption = 5250,
    kStrGraphManagerCaption = 5251,
    kStrCloseGraph = 5252,  // the manager's popup
    kStrStatistics = 5260,  // the histogram windows
    kStrSize = 5261,
    kStrDataType = 5262,
    kStrMinLabel = 5263,
    kStrMaxLabel = 5264,
    kStrMeanLabel = 5265,
    kStrStDevLabel = 5266,
    kStrValueLabel = 5267,
    kStrOccurrences = 5268,
    kStrPercentage = 5269,
    kStrYLabel = 5270,
    kStrFill = 5271,
    kStrHistogramParameters = 5272,
    kStrAllChannels = 5273,
    kStrRedChannel = 5274,
    kStrGreenChannel = 5275,
    kStrBlueChannel = 5276,
    kStrLevelAxis = 1824,
    kStrRepetitionAxis = 1826,
};
