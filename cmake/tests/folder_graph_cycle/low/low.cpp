#include "Low.h"
#include "Missing.h"
