// Calcwerk: the mathematics library (numerics and FFT engines).
#pragma once

#include "DCT.h"
#include "FFTClass.h"
#include "FastFT.h"
#include "Interpolation2D.h"
#include "LinearAlgebra.h"
#include "MathFunctions.h"
#include "RadixFFT.h"
#include "RowColFFT.h"
#include "SampleConversion.h"
#include "CorrelationFilters.h"
#include "WindowFunctions.h"
