// Tests are outside the graph: this include makes no edge.
#include "High.h"
