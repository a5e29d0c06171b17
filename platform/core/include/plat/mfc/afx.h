#pragma once
// The value classes of the class library in one include.
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/exceptions.h"
#include "plat/mfc/file.h"
#include "plat/mfc/geometry.h"
