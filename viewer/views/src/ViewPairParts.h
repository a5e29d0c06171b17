#pragma once
// The drawing block of the views that keep their component pictures (blend, anaglyph, stereo,
// true colour).
#include <cstddef>
#include <vector>

namespace vk {

// Makes block hold at least bytes, growing in 512 KiB steps (never shrinking); 0 with the
// memory message when it cannot, leaving no block.
int GrowBlock(std::vector<unsigned char>& block, size_t bytes);

}  // namespace vk
