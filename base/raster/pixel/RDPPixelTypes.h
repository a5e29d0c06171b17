#pragma once
// Pixel type codes of rasters and the scalar helpers the raster kernels call per pixel.
//
// Codes: 1 uint8, 2 int8, 3 uint16, 4 int16, 5 uint32, 6 int32, 7 float, 8 double,
// 9 complex float, 10 complex double, 11 complex uint8, 12 complex int8, 13 complex uint16,
// 14 complex int16, 15 complex uint32, 16 complex int32, 17 RGB (display and naming only).
// Complex samples hold the real part first, then the imaginary part, without a gap.
#include <cstdint>
#include <string>

enum RDPPixelType : int {
    RDP_UINT8 = 1,
    RDP_SINT8 = 2,
    RDP_UINT16 = 3,
    RDP_SINT16 = 4,
    RDP_UINT32 = 5,
    RDP_SINT32 = 6,
    RDP_FLOAT32 = 7,
    RDP_FLOAT64 = 8,
    RDP_CFLOAT32 = 9,
    RDP_CFLOAT64 = 10,
    RDP_CUINT8 = 11,
    RDP_CSINT8 = 12,
    RDP_CUINT16 = 13,
    RDP_CSINT16 = 14,
    RDP_CUINT32 = 15,
    RDP_CSINT32 = 16,
    RDP_RGB = 17,
};

// Component codes of complex samples in the display conversions and complex kernels.
enum RDPComponent : int {
    RDP_COMP_AMPLITUDE = 0,
    RDP_COMP_PHASE = 1,
    RDP_COMP_REAL = 2,
    RDP_COMP_IMAG = 3,
};

struct COMPLEX_FLOAT32 {
    float re, im;
};
struct COMPLEX_FLOAT64 {
    double re, im;
};
struct COMPLEX_SINT8 {
    int8_t re, im;
};
struct COMPLEX_SINT16 {
    int16_t re, im;
};
struct COMPLEX_SINT32 {
    int32_t re, im;
};

// Bytes per pixel for codes 1-16; 0 for 17 and every other value.
int GetSize(int type);
int GetRDPTypeSize(int type);
// 1 for the complex codes 9-16, else 0.
int IsRDPTypeComplex(int type);
int IsComplex(int type);
// Component type: values up to 8 unchanged, 9->7, 10->8, 11->1, 12-16 -> 2-6, 17->1, else 0.
int GetRDPTypeComponent(int type);
int GetComponentType(int type);
// count 1: the code itself; count 2: the complex partner of a real code 1-8 (else 0).
int GetNearRDPType(int type, int components);
// Code for a sample size: 1->1, 2->3, 4->5, 8->8, 16->10, else 0.
int GetType(int bytes);
// Name of a code: form 1 the short name ("uint8_t", "CFLOAT32", ...), form 0 the text for the
// user in the language of the user interface; any other form gives an empty string.
std::string TellTypeInfo(int type, int form);

// Ids of the texts of TellTypeInfo form 0 (353-369 for codes, 370 "undefined...").
constexpr unsigned kPixelTypeStringFirst = 353;
constexpr unsigned kPixelTypeStringUndefined = 370;
// English (1033) or Russian (1049) text of one of those ids; null for other ids or languages.
const char* PixelTypeString(unsigned id, int language);

// Phase atan2(im, re) in [0, 2pi).
double Arg(signed char re, signed char im);
double Arg(unsigned char re, unsigned char im);
double Arg(short re, short im);
double Arg(unsigned short re, unsigned short im);
double Arg(int re, int im);
double Arg(unsigned int re, unsigned int im);
double Arg(float re, float im);
double Arg(double re, double im);

// x + 0.5 truncated toward zero.
int Round(float x);
int Round(double x);
// Halves away from zero.
int iRound(double x);
int64_t i64Round(double x);
// NaN or a result outside the range gives the lowest value of the result type.

double Fabs(float x);
double Fabs(double x);
double Sqrt(double x);

// Strided byte copy and fill; steps in bytes, negative and zero steps allowed.
// dst[i * dstStep] = src[i * srcStep] for i in increasing order.
void memmove(void* dst, const void* src, int count, int dstStep, int srcStep);
// The same for count elements of width bytes, byte plane by byte plane.
void memmove(void* dst, const void* src, int count, int dstStep, int srcStep, int width);
// dst[i * step] = value.
void memset(void* dst, char value, int count, int step);
