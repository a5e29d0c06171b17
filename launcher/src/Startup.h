#pragma once
// Start-up of the main program. A start naming an ".rdp" file first offers it to a running
// panel over the local socket and ends when that panel took it (no module is loaded then).
// When the panel refuses the file, the second start names the reason on standard error and
// ends with 1; when a panel runs but does not answer, it says so and ends with 1 rather than
// open a second panel. A first start that cannot open its file names the reason in a message
// box (and on standard error) and runs the panel without it.
// Otherwise the base library loads every module, import format 0 must be the internal raster
// format, and the master panel runs until it is closed; the panel listens for later starts of
// its display and for the installer's close signal of the program's folder.
// A hardware fault below the start-up is reported by name, then the workers are stopped.
#include <string>

// The program's exit code.
int DarurMain(int argc, char** argv);

// The guard's message for a fault code, in the language of the user interface.
std::string FaultMessage(unsigned code);
