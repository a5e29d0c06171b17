#pragma once
// The RADARSAT-1 import plug-in: the format "CEOS Radarsat" (extension "001", capability word
// 0x14840) on the CEOS plug-in frame, with the RADARSAT page of the CEOS import dialog and the
// reader CRadarsatClass. The object lives from load to unload; it is registered while the
// module loads under "Radarsat1Plug.dll".
#include "CeosPlugin.h"

ceosframe::CeosPlugin& RadarsatPlugin();
