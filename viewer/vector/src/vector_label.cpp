/*
 * Copies a label of bounded length into the caller's buffer, trimmed and terminated; out must hold
 * up to 256 bytes.
 */
#include <cstring>

#include "VectorLabel.h"

char* LabelText(const char* label, int length, int kind, char* out) {
    int n = 0;
    const int limit = length < 255 ? length : 255;
    while (n < limit && label[n]) {
        out[n] = label[n];
        ++n;
    }
    out[n] = 0;
    int begin = 0;
    while (begin < n && (out[begin] == ' ' || out[begin] == '\t')) ++begin;
    while (n > begin && (out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
    std::memmove(out, out + begin, static_cast<size_t>(n - begin));
    n -= begin;
    out[n] = 0;
    // Keeps the leading number characters, then shortens a run of final zeros to one: "12.5000 m"
    // becomes "12.50" and "3.000" becomes "3.0".
    if (kind == 'N') {
        n = static_cast<int>(std::strspn(out, "-0123456789."));
        out[n] = 0;
        if (std::strchr(out, '.'))
            while (n > 1 && out[n - 1] == '0' && out[n - 2] == '0') out[--n] = 0;
    }
    return out;
}
