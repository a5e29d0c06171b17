#pragma once
// The pictures TransvertPack carries: type pictures, icons and button images.
#include <span>

#include "plat/resources.h"

std::span<const plat::ResourceEntry> TransvertPackPictures();
