#pragma once
// The ".ml" text header of an Almaz-1 image: keys found regardless of case, each value read
// after the first "=" that follows its key. Headers of 10,000 bytes or more are refused.
#include <string>

#include "plat/wintypes.h"

class CMeterInfoBase;
struct CreateViewStruct;

struct AlmazHeaderValues {
    double date = 0;         // ddmmyyyy
    double time = 0;         // hhmmss.ddd
    double corners[8] = {};  // longitude, latitude of UL, UR, LL, LR
};

// The image path with its extension replaced by "ml" (".ml" appended without one).
std::string AlmazHeaderPath(const std::string& imagePath);
bool ReadAlmazHeaderText(const char* imagePath, std::string* text);
// Lines and pixels per line, and with values every other key; false when a key is missing.
bool ReadAlmazHeader(const char* imagePath, int* pixels, int* lines, AlmazHeaderValues* values);
// Day (1 January 1900 = day 1) and seconds of day of a header date and time.
void AlmazDayAndSeconds(double date, double time, double* day, double* seconds);
// Converts the view's window of the image; 1 when the raster was written.
int ImportAlmazToRdp(const char* rdpPath, const char* imagePath, CreateViewStruct* view,
                     CMeterInfoBase* meter);
// Shows the header text in a message window; nothing when it cannot be read.
void ShowAlmazHeader(HWND parent, const char* imagePath);
