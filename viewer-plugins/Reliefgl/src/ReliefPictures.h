#pragma once
// The pictures the relief tool carries: icons ("ICON") and tool bar images ("PNG").
#include <span>

#include "plat/resources.h"

std::span<const plat::ResourceEntry> ReliefPictures();
