#pragma once
// String ids of the CEOS part of the library and their lookup in its own table.
#include <string>

enum CeosStringId : unsigned {
    kStrWritingGeographic = 1393,
    kStrCeosErsIPaf = 1408,
    kStrCeosCondor = 1409,
    kStrImport = 1410,
    kStrLeaderOpenError = 1411,
    kStrCeosErsUkPaf = 1413,
    kStrParameters = 1414,
    kStrInformation = 1415,
    kStrCeosFilter = 1416,
    kStrInputLeader = 1417,
    kStrTextFilter = 1418,
    kStrCeosErsCaption = 1419,
    kStrErsFeatures = 1420,
    kStrIncorrectLeader = 1421,
    kStrCeosXsar = 1422,
    kStrXsarCaption = 1423,
    kStrXsarFeatures = 1424,
    kStrCeosPalsar = 1426,
    kStrAlosCaption = 1427,
    kStrAlosFeatures = 1428,
    kStrWritingBallistic = 1934,
};

// The text of id in the library's table, in the user's language; empty when absent.
std::string CeosString(unsigned id);
