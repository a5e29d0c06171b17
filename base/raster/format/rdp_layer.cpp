// First cut of the internal-format layer: every operation refuses.
#include "RDPLayer.h"

#include "MeterInfo.h"

CRDPLayer::CRDPLayer(CMeterInfoBase* progress) : m_pMeterInfo(progress) {}
CRDPLayer::~CRDPLayer() = default;
void** CRDPLayer::CreateLayer(const char*, int, int, int, int) { return nullptr; }
void** CRDPLayer::AddLayer(const char*, int, int, int, int) { return nullptr; }
void** CRDPLayer::OpenLayerEx(const char*, int, int) { return nullptr; }
void** CRDPLayer::CreateTempLayer(int, int, int) { AfxThrowRDPExcept(kRdpNoMemory); }
int CRDPLayer::CloseLayer() { return 0; }
void CRDPLayer::DestroyLayer() {}
void* CRDPLayer::GetTag(int, int, void*) { return nullptr; }
int CRDPLayer::SetTag(int, int, const void*) { return 0; }
void CRDPLayer::SetHistogram(const uint32_t*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
int CRDPLayer::SetZero(const RECT*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
int CRDPLayer::SetValue(double, const RECT*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
int CRDPLayer::SetValue(COMPLEX_FLOAT64, const RECT*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
int CRDPLayer::MaxMinCount(const RECT*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
void CRDPLayer::StatsCalc() { AfxThrowRDPExcept(kRdpLayerNotOpen); }
void CRDPLayer::GetDoubleLine(int, double*, unsigned) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
void CRDPLayer::SetLineFromDouble(int, const double*, unsigned) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
void CRDPLayer::RescaleToPreview(unsigned char*) { AfxThrowRDPExcept(kRdpLayerNotOpen); }
CString GetNotExistFileName(const char*) { return CString(); }
float GetTMPFlag(CString) { return 2.0f; }
int GetStatsStep(int, int) { return 1; }
int CalcStatisticsRDPLayer(int64_t, int64_t, void*, int, int, int, int, int, int, int, StatsTag*,
                           StatsTag*, RealImagMinMaxTag*, PreViewTag*, PreViewTagComplex*,
                           PreViewExTag*, CMeterInfoBase*, int, int64_t*, int64_t*) {
    return 0;
}
