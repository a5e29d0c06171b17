#pragma once
// The spectral correlation behind iCorrelationFFT_NoTrans, with a choice of how the two
// spectra are combined.
#include <cstdint>

class BFirstHighsList;
class CMemoryMapRDP;

namespace calcwerk {

enum class SpectrumRatio {
    Deconvolve,  // FFT(second) / FFT(first): the exported correlation
    Phase,       // unit cross-power conj(FFT(first)) FFT(second) / |...|: phase correlation
};

// As iCorrelationFFT_NoTrans (same checks and codes, first left as its spectrum, second as
// the surface, peaks of |surface|^2), with the given ratio. meanPower (may be null) receives
// the mean of |surface|^2 over all elements.
int CorrelateSpectra(CMemoryMapRDP& first, CMemoryMapRDP& second, BFirstHighsList* peaks,
                     int threads, SpectrumRatio ratio, double* meanPower);

}  // namespace calcwerk
