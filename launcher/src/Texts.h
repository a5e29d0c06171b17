#pragma once
// The program's texts in the language of the user interface.
#include "plat/resources.h"

inline const char* Tr(const char* english, const char* russian) {
    return plat::UiLanguage() == plat::kLangRussian ? russian : english;
}
