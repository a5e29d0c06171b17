// The installer's plug-in stack of UTF-16 strings.
#include <cstdlib>
#include <cstring>

#include "deploykit/deploykit.h"

extern "C" {

int dkPushString(dk_stack_t** top, const char16_t* text) {
    if (!top || !text) return 1;
    size_t n = 0;
    while (text[n]) ++n;
    // sizeof(dk_stack_t) already counts one unit of text, which is the room for the terminator;
    // calloc supplies its zero.
    auto* e = static_cast<dk_stack_t*>(std::calloc(1, sizeof(dk_stack_t) + n * sizeof(char16_t)));
    if (!e) return 1;
    std::memcpy(e->text, text, n * sizeof(char16_t));
    e->next = *top;
    *top = e;
    return 0;
}

int dkPopString(dk_stack_t** top, char16_t* out, int size) {
    if (!top || !*top) return 1;
    dk_stack_t* e = *top;
    // With a null out or no room the copy is skipped, yet the entry is still unlinked and freed,
    // which dkFreeStack relies on.
    if (out && size > 0) {
        int i = 0;
        for (; i < size - 1 && e->text[i]; ++i) out[i] = e->text[i];
        out[i] = 0;
    }
    *top = e->next;
    std::free(e);
    return 0;
}

void dkFreeStack(dk_stack_t** top) {
    while (top && *top) dkPopString(top, nullptr, 0);
}

}  // extern "C"
