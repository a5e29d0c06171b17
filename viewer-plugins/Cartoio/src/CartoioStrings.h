#pragma once
// Strings of the map-layer plug-in by id, in the user's language.
#include "plat/mfc/cstring.h"

CString CartoioString(int id);
