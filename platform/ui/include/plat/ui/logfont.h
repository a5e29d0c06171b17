#pragma once
// The ANSI logical font record (60 bytes) that stored layer attributes carry, and the font
// made from one.
#include "plat/wintypes.h"

class CFont;

struct LOGFONTA {
    LONG lfHeight;  // < 0: character height, > 0: cell height, 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(LOGFONTA) == 60);

namespace plat::ui {
// font takes the record's height, weight, italic, underline, strike-out and face name.
BOOL CreateFontIndirect(CFont& font, const LOGFONTA& record);
}  // namespace plat::ui
