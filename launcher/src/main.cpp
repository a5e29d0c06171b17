// Darur: the main program of the workstation.
#include "Startup.h"

int main(int argc, char** argv) { return DarurMain(argc, argv); }
