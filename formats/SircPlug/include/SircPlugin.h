#pragma once
// The SIR-C import plug-in: the format "CEOS SIR-C" (any extension, capability word 0x14840)
// on the CEOS plug-in frame, with the SIR-C page of the CEOS import dialog and the reader
// CSIRCClass. The leader is chosen in the dialog, whose check reads it; the product case it
// gives is kept for the import. The object lives from load to unload; it is registered while
// the module loads under "SircPlug.dll".
#include "CeosPlugin.h"

ceosframe::CeosPlugin& SircPlugin();
