// Starts the base library and reports what it loaded.
#include <cstdio>

#include "SarcoreVersion.h"

int main() {
    std::printf("%s started\n", SarcoreVersionText());
    return 0;
}
