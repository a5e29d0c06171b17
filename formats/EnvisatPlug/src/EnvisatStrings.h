#pragma once
// The plug-in's string ids and its message boxes. Texts come from the plug-in's own tables
// (English 1033, Russian 1049) whatever module is current.
#include <string>

namespace envisat {

enum EnvisatStringId : unsigned {
    kStrAsarName = 27714,
    kStrProduct = 27718,
    kStrDescription = 27719,
    kStrStation = 27720,
    kStrCenter = 27721,
    kStrProcTime = 27722,
    kStrDataType = 27723,
    kStrWidth = 27724,
    kStrHeight = 27725,
    kStrWavelength = 27726,
    kStrPolarization = 27727,
    kStrScene = 27728,
    kStrRangeSpacing = 27729,
    kStrAzimuthSpacing = 27730,
    kStrSceneLength = 27731,
    kStrSceneWidth = 27732,
    kStrEllipsoid = 27733,
    kStrEllipsoidName = 27734,
    kStrSemiminor = 27735,
    kStrSemimajor = 27736,
    kStrNotAvailable = 27737,
    kStrXcaFilter = 27738,
    kStrLsmName = 27741,
    kStrNoGeocoding = 27742,
    kStrUndefined = 27743,
    kStrNoGrid = 27744,
    kStrDamaged = 27745,
    kStrWindow = 27746,
    kStrLsmIncomplete = 27747,
    kStrLsmBadCell = 27748,
    kStrNoOutput = 27749,
    // Texts of the pages' controls.
    kStrSigma = 27750,
    kStrGamma = 27751,
    kStrSource = 27752,
    kStrFromHeader = 27753,
    kStrFromFile = 27754,
    kStrFactorSource = 27755,
    kStrBrowse = 27756,
    kStrMds1 = 27757,
    kStrMds2 = 27758,
    kStrFactors = 27759,
    kStrLinear = 27760,
    kStrDb = 27761,
    kStrScale = 27762,
    kStrImages = 27763,
    kStrNoughtTab = 27764,
    kStrParameters = 27765,
    kStrInformation = 27766,
    kStrProperties = 27767,
};

std::string EnvisatText(unsigned id);
// A message box with the text of id, captioned with the format's name (ASAR or AUX_LSM).
void EnvisatMessage(unsigned id, bool mask);

}  // namespace envisat
