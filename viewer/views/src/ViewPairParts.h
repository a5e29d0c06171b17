#pragma once
// What the composite views share: their two owned components asked in order (locks,
// preparation), the value text of both, and the channel numbering through the first
// component's channels, then the second's.
#include <string>
#include <vector>

#include "ViewVirtual.h"

namespace vk {

int PairIsFree(CViewVirtual* const pair[2]);
int PairLock(CViewVirtual* const pair[2]);
void PairUnlock(CViewVirtual* const pair[2]);
// Prepares the first, then the second; 0 at the first failure.
int PairPrepare(CViewVirtual* const pair[2], CWnd* window, CMeterInfoBase* progress);
// "(" + first + ";" + second + ")" into text, always terminated within len; nothing with a
// component missing.
void PairValue(CViewVirtual* const pair[2], char* text, int len, int x, int y);
// The component that holds channel index i (made local); null outside both.
CViewVirtual* PairChannel(CViewVirtual* const pair[2], int& channel);
int PairChannelCount(CViewVirtual* const pair[2]);
void PairChannelName(CViewVirtual* const pair[2], char* text, int len, int channel, bool path);
// Makes block hold at least bytes, growing in 512 KiB steps (never shrinking); 0 with the
// memory message when it cannot, leaving no block.
int GrowBlock(std::vector<unsigned char>& block, size_t bytes);

}  // namespace vk
