#pragma once
// The command function of the Envisat plug-in: sub-format 0 "Envisat ASAR" (extension
// "N1"), sub-format 1 "ESA AUX_LSM" (extension "*"); both chosen by their file filters.
//
// Capability words: ASAR 0x14840; AUX_LSM 0x14040, without bit 0x800, since a mask stored
// in levels cannot be read in place (its command 11 answers 0).
// Command 11 of ASAR describes MDS1 as it lies in the file: data offset DS_OFFSET + 17 +
// row x DSR_SIZE + column x sample size, row stride DSR_SIZE, pixel stride the sample size,
// bit 0x200 (big-endian) for 2-byte components.
// Command 13 answers the capability word when at least one file was written, else 0.
// Command 16 adds the property pages (ITransvert.h) and answers 0; 17 stores the size
// provider (EnvisatProduct.h) into the slot.
#include <cstdint>

namespace envisat {

constexpr unsigned long kAsarCapability = 0x14840;
constexpr unsigned long kLsmCapability = 0x14040;

}  // namespace envisat

extern "C" unsigned long EnvisatFormatInfo(int index, const char* path, int command, void* data,
                                           int64_t param);
