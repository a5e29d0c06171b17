// Two-dimensional transforms of row arrays behind CFFTClass::FFT_2D and IFFT_2D.
#pragma once

class CMeterInfoBase;

namespace calcwerk {

// shift: -1 plain forward (CFFTClass::fft), 0 or 1 through fft_new with that shift.
int Forward2D(void** source, void** destination, int width, int height, int type, int shift,
              CMeterInfoBase* meter);
int Inverse2D(void** source, void** destination, int width, int height, int type,
              CMeterInfoBase* meter);

}  // namespace calcwerk
