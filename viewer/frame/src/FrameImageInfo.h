#pragma once
// The information window of a file (the tag dialog): where the file's frame corners (tags 301
// and 302) hold the eastings and northings of a projected system (tags 1000 and 1001), each
// corner's lines show its latitude and longitude on the default geographic system, with the
// file's own northing and easting beside them, as the status bar and the grid see the image.
#include "TagInfoDlg.h"

class CWnd;

// The rewrite of the corner lines for the file at path; empty when its corners are degrees
// already (no system, or a geographic one) or its system cannot be read.
TagFieldText ProjectedCornerText(const char* path);
// Shows the dialog modally for the file; returns its modal result.
int ShowImageInformation(CWnd* parent, const char* path);
