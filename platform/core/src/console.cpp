#include "plat/console.h"

#include <unistd.h>

namespace plat {

bool IsTerminal(StdStream stream) {
    return isatty(static_cast<int>(stream)) == 1;
}

}  // namespace plat
