#pragma once
// The pictures the calculator carries: icons ("ICON") and button images ("PNG").
#include <span>

#include "plat/resources.h"

std::span<const plat::ResourceEntry> CalculatorPictures();
