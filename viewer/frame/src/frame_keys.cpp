/*
 * Translates a key pressed with Ctrl into the menu command it stands for, by one switch without
 * state. The helper same fills both ids of the result with one number and leaves the flag false. A
 * key without a case gives a default CtrlKeyCommand.
 */
#include "FrameKeys.h"

// The cases are digits and capital letters, which equal the Windows virtual-key codes; a
// lower-case character code would miss them.
CtrlKeyCommand CtrlKeyCommandOf(unsigned vk, bool shift) {
    auto same = [](unsigned id) { return CtrlKeyCommand{id, id, false}; };
    switch (vk) {
        case '1': return same(1900);
        case '2': return same(1893);
        case '3': return same(1902);
        case '4': return same(1904);
        case '5': return same(1916);
        case '6': return same(1919);
        case '7': return same(1923);
        case '8': return same(1877);
        case '9': return same(2216);
        case 'A': return same(2261);
        case 'B': return same(1917);
        case 'C': return same(1920);
        case 'D': return same(1915);
        case 'E': return same(1911);
        case 'F': return same(1895);
        case 'G': return same(2269);
        case 'H': return same(1967);
        case 'I': return same(2192);
        case 'J': return same(2275);
        case 'K': return same(2289);
        case 'L': return same(1924);
        case 'M': return same(2274);
        case 'N': return same(1922);
        case 'O': return same(1912);
        case 'P': return same(2264);
        case 'R': return same(1898);
        // The one key where Shift matters: 2263 with it, 2262 without.
        case 'S': return same(shift ? 2263 : 2262);
        case 'T': return same(1906);
        case 'U': return same(2268);
        case 'V': return same(2272);
        // The selection frame's twin id 1866 is in no menu: the key asks the item it runs.
        case 'W': return same(1921);
        case 'X': return same(1926);
        case 'Y': return same(2267);
        // The only entry with the flag set.
        case 'Z': return CtrlKeyCommand{1876, 1876, true};
        // Q and 0 end here, as they have no case.
        default: return {};
    }
}
