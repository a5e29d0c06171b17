#pragma once
// Every message box of the tests is answered with OK and its text recorded here.
#include <string>
#include <vector>

struct MessageLog {
    static std::vector<std::string>& Texts();
    static std::vector<std::string>& Captions();
    static void Clear() {
        Texts().clear();
        Captions().clear();
    }
};
