#pragma once
// Failure reports of the conversions: a message box with a catalogue text, captioned with the
// progress object's current text (empty without one), after which the progress window is
// told to delete itself when the job ends.
#include <string>

class CMeterInfoBase;

namespace transvertex {

void ReportFailure(CMeterInfoBase* progress, int stringId);
// An output that could not be written, named with its cause: a full disk (the system's error
// osError says so) by its own text, any other failure as "Error of file writing !".
void ReportWriteFailure(CMeterInfoBase* progress, const std::string& path, int osError);
// Only the close request (cancellations and failures reported elsewhere).
void CloseProgress(CMeterInfoBase* progress);
// Starts a row count on the progress object with Sarcore's "Raster writing".
void StartRows(CMeterInfoBase* progress, int rows);

}  // namespace transvertex
