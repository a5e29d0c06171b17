#pragma once
// Fixture of the folder-graph check: low reaches back into high.
#include "High.h"
