#pragma once
// Texts of the viewer frame by id, in the user's language, through the modules' string tables
// (the frame's own and Sarcore's).
#include <string>

enum FrameStringId : int {
    kStrCancel = 123,              // Sarcore
    kStrFileOpenError = 200,       // Sarcore
    kStrRegisterWriteError = 211,  // Sarcore
    kStrCloseDialogs = 243,        // Sarcore
    kStrViewer = 1800,
    kStrNoMap = 1814,
    kStrNoFile = 1909,
    kStrHelpLanguage = 1964,  // "Eng" or "Rus"
    kStrOptionsFileError = 2290,
    kStrBmpWriting = 2295,
    kStrTiffWriting = 2296,
    kStrQuicklookCreation = 2297,
    kStrMapViewerMissing = 2341,     // followed by the missing path
    kStrMapViewerNotStarted = 2342,  // followed by the program
    kStrUnknownFile = 2343,          // no format recognises the chosen file
    kStrVectorLayers = 2344,         // the first entry of the vector layer dialog
    kStrDistanceUnit = 2340,  // unit of the measured distance in the status text
    kStrNorthing = 2350,      // the information window's own coordinates of a projected file
    kStrEasting = 2351,
    kStrMetres = 2352,
    kStrNoAoi = 2396,
};

std::string FrameString(int id);
