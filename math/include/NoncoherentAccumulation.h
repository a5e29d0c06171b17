#pragma once
// Multilooking of a detected image: every stepX x stepY block of a 32-bit float internal
// raster file becomes one pixel, the mean of the block, of a new 32-bit float file.
#include "plat/mfc/cstring.h"

class CCustomMeterInfo;

// 1 when the output was written; 0 when the input cannot be opened or is not 32-bit float,
// a step is below 1, or the output cannot be created or written (no output file is left).
// progress may be null. copyTags != 0 copies the input's copyable tags to the output.
// A cancellation from progress propagates after the unfinished output file is removed.
int NoncoherentAccumulationR(CString outPath, CString inPath, int stepX, int stepY,
                             CCustomMeterInfo* progress, int copyTags);
