#pragma once
// The conversion of an ESA AUX_LSM land/sea mask into one internal raster of 0.01-degree
// cells (uint8, 1 or 0), north up, with geographic projection, corner and window tags.
//
// The file stores the mask in three levels, each found through its DSD: a 1-degree grid of
// int16 cells (rows south to north), 0.1-degree blocks of 10 x 10 int32 and 0.01-degree
// blocks of 10 x 10 bits (most significant bit first). A cell of -2 makes all its sub-cells
// 1, -1 makes them 0, and k >= 1 names record k of the next level. The expansion is made
// row by row straight into the output, reading each block once per row of its parent level,
// so that memory stays at a few rows whatever the window.
//
// The window is the view record's iLeft, iTop, iWidth, iHeight in 1-degree cells (rows from
// the north; 0 width or height: to the grid's edge). Refused with a message and nothing
// written: a file lacking one of the three data sets, a data set that does not lie inside
// the file or whose records are too short, a window outside the grid; found during the
// expansion (the output is then removed): a cell of 0 or below -2, or a record number past
// its data set. Tags 302 and 303 describe the window converted: corners (latitude,
// longitude of the outer edges) and its own size with offsets 0.
//
// The answer is 1 when the output was written.
struct CreateViewStruct;
class CMeterInfoBase;

namespace envisat {

int AuxLsmToRdp(const char* outputPath, const char* inputPath, const CreateViewStruct* view,
                CMeterInfoBase* progress);

}  // namespace envisat
