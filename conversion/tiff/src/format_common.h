#pragma once
// Answers shared by the TIFF and Almaz-1 format commands.
#include "TransvertFormats.h"

// Commands 2, 3, 8 and 9: channel kinds and the one output sub-format.
bool AnswerCommonCommand(int command, void* data);
