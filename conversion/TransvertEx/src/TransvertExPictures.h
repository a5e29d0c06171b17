#pragma once
// The pictures TransvertEx carries: format logos, icons and button images, the tab strips
// and button images of the tabbed conversion dialog (the import sheet's own), and the
// orientation pictograms of its Main page, drawn in code.
#include <span>

#include "plat/resources.h"
#include "plat/ui/dc.h"

std::span<const plat::ResourceEntry> TransvertExPictures();

// Pictogram ids: the flight arrow up and down, the look arrow right and left, the satellite
// and the antenna in their two attitudes. Each is drawn on a white ground.
enum : unsigned {
    kArrowUp = 1673,
    kArrowDown = 1674,
    kLookRight = 1675,
    kLookLeft = 1676,
    kSatellite = 1677,
    kSatelliteTurned = 1678,
    kAntenna = 1679,
    kAntennaTurned = 1680,
};
// Makes bitmap the pictogram of id; false for an unknown id or when no bitmap can be made.
bool DrawPictogram(CBitmap& bitmap, unsigned id);
