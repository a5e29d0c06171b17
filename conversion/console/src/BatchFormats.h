#pragma once
// Which registered import format reads the inputs of a batch. A format serves an input type
// when it imports (capability bit 0x4000), is offered to the conversion tools (usage bit 2)
// and its display name is one of the type's names, compared byte for byte:
//   0 "CEOS Condor", "CEOS Кондор"   1 "Radarsat-2 XML"   2 "Sentinel-1"   3 "TerraSAR-X"
// Names are UTF-8 on this system. The first serving format in registry order wins.
#include <functional>
#include <map>

#include "FormatSupport.h"

constexpr unsigned long kFormatCanImport = 0x4000;

// Input type of a display name; -1 for a name of no input type.
int BatchInputTypeOfName(const char* name);

// Input type code -> the format that serves it (owned by the registry).
using BatchFormatTable = std::map<int, FormatItem*>;

// Walks formats 0 .. count - 1 as item gives them.
BatchFormatTable BuildBatchFormatTable(int count, const std::function<FormatItem&(int)>& item);
BatchFormatTable BuildBatchFormatTable(CFormatSupport& registry);
