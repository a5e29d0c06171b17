#pragma once
// The pictures TransvertEx carries: format logos, icons and button images.
#include <span>

#include "plat/resources.h"

std::span<const plat::ResourceEntry> TransvertExPictures();
