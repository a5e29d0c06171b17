#pragma once
// The coregistration job: maps the corners of the slave image into the master image through
// the slave-to-master polynomials of a first-order tie-point fit, and derives the slave-to-
// master affine transform from the master-to-slave polynomials.
//
// Positions: the fit's file side is the master (i = column + 1, j = row + 1), its map side the
// slave (1-based). GetFileY gives the master column and GetFileX the master row, both 0-based.
// The corner record holds (column, row) of the master image for the slave corners (1, 1),
// (W, 1), (1, H) and (W, H) in that order, each limited to 0 .. master width - 1 and
// 0 .. master height - 1. The transform maps 1-based slave pixels to 1-based master pixels,
// its translation shifted by the integer origin (the smallest column and row of the corner
// record), so that it maps into the covered part of the master image.
//
// The job runs only after an accepted fit. It opens both images for reading (their sizes
// only), computes on the worker, then stores the corner record and the transform and sends
// 6984 (1, 0) to the owner on the user-interface thread, the worker waiting for it.
#include <string>

#include "CoregGCP.h"
#include "FrameCorners.h"
#include "RasterTransform.h"
#include "plat/wintypes.h"

class CMathRectif;

constexpr UINT WM_COREG_DONE = 6984;

// 0 when the polynomials are not invertible (the transform is then left unchanged).
int MapSlaveFrame(const CMathRectif& rectif, double slaveWidth, double slaveHeight, int masterWidth,
                  int masterHeight, Kadr_Corners_Struct& corners, TransformMatrix& slaveToMaster);

struct CoregJobRecord {
    std::string masterPath, slavePath, thirdPath, fourthPath;
    double slaveWidth = 0, slaveHeight = 0;
    CMathRectif* rectif = nullptr;
    Kadr_Corners_Struct* corners = nullptr;
    TransformMatrix* transform = nullptr;
    HWND owner = nullptr;
    int* status1 = nullptr;
    int* status2 = nullptr;
};

// The "Coregistration" command: fits the complete pairs (FitCoregPairs); a refused fit shows
// its reason (owner of the message box: dialog) and starts no job, so no 6984 ever carries the
// polynomials of an earlier fit. Then an empty master path shows string 1201 and an empty slave
// path string 1202. Otherwise the job is started on a worker thread (caption: the master path)
// and 1 is returned; the fit result is left in fit when given.
// The record is taken in every case (freed when no job starts).
int StartCoregistration(CoregJobRecord* record, const GCPArrayEx& master, const GCPArrayEx& slave, int masterCount,
                        int slaveCount, HWND dialog, GCPFitResult* fit = nullptr);

// The worker's body (takes the record and frees it). Returns 1 when the results were stored.
// A file that cannot be opened shows string 200 and stores nothing.
int CoregistrationJob(CoregJobRecord* record);
