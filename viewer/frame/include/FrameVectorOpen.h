#pragma once
// Opening a shapefile or MapInfo file in a viewer frame. Into a frame with views the file goes
// into the active view's map layers. Into an empty frame a blank underlay raster is written to
// the frame's placeholder path (2048 x 1024, 8-bit, all 255 but the last pixel, 0), made into
// a view spanning the file's extent, shown, made active, and the file loaded over it.
// Returns 1 when the file was handed to the map layers, 0 when nothing was opened.
class CFrameViewer;

int OpenVectorInFrame(CFrameViewer& frame, const char* path);
// The blank underlay raster; 1 when written.
int WritePlaceholderRaster(const char* path);
