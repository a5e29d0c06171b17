#pragma once
// CGeoTransform: converts one coordinate from a source to a destination coordinate system
// (inverse projection to latitude, longitude and height, datum shifts through the pivot
// datum 3 when the datums differ, forward projection).
//
// Use: set both systems (SetGeoParam, SetReferenceData*, the registry or the raster records),
// call InitGeoParam, then per point SetGeoCoord, GeoConvert and read GetGeoCoordDest.
// Between identical systems (same code, datum and parameters) the values pass through.
// GeoConvert returns 1 on success and 0 when the object is not initialised or when a side
// cannot convert the point (a projection refuses it, or a UTM source has no zone); the
// destination coordinate is then left as it was. GeoConvert allocates nothing and reads no
// file. Not thread-safe: one object per thread.
#include "GeoCoord.h"
#include "GeoReferenceData.h"

namespace prj {
struct Record;
struct DatumShift;
}  // namespace prj

class CGeoTransform {
public:
    CGeoTransform();
    CGeoTransform(const CGeoTransform& other);
    CGeoTransform& operator=(const CGeoTransform& other);
    ~CGeoTransform();

    static const char* const ms_apc[7];

    int SetGeoParam(int sourceCode, int destCode, int sourceDatum, int destDatum);
    void SetDatumAndPrSource(int code, int datum);
    void SetDatumAndPrDest(int code, int datum);
    void SetReferenceDataSource(CGeoReferenceData* system);
    void SetReferenceDataDest(CGeoReferenceData* system);
    int SetDefault();
    // From raster records: 1 when the record was well formed and taken, 0 (side unchanged)
    // otherwise. A datum record's names that the catalogue lacks are added for the run.
    int SetProjectionSourceFromTag(const ProjectionParamTag* record);
    int SetProjectionDestFromTag(const ProjectionParamTag* record);
    int SetDatumSourceFromTag(const DatumParamTag* record);
    int SetDatumDestFromTag(const DatumParamTag* record);
    int LoadData(const char* key);
    int SaveData(const char* key);

    int InitGeoParam();
    void FreeGeoParam();

    CGeoReferenceData* GetReferenceDataSource() { return &m_sourceSystem; }
    CGeoReferenceData* GetReferenceDataDest() { return &m_destSystem; }
    CGeoCoord* GetGeoCoordSource() { return &m_source; }
    CGeoCoord* GetGeoCoordDest() { return &m_dest; }
    void SetGeoCoord(CoordStruct* values) { m_source.SetCoord(values); }

    int GeoConvert();
    void GetCoordStr(char* out, int size, unsigned long flags) const;

private:
    int pr_to_geo(double* lat, double* lon, double* h);
    int geo_to_pr(double* first, double* second, double* third, double lat, double lon, double h,
                  int* zone);
    int SetProjectionFromTag(const ProjectionParamTag* record, CGeoReferenceData& system,
                             CGeoCoord& coord);
    int SetDatumFromTag(const DatumParamTag* record, CGeoReferenceData& system);
    void CopyRecords(const CGeoTransform& other);

    CGeoCoord m_source;
    CGeoCoord m_dest;
    CGeoReferenceData m_sourceSystem;
    CGeoReferenceData m_destSystem;
    int m_shift = 0;
    bool m_samePlane = false;  // identical systems: values pass through
    int m_sourceCode = 0;
    int m_destCode = 0;
    prj::DatumShift* m_toPivot = nullptr;
    prj::DatumShift* m_fromPivot = nullptr;
    prj::Record* m_sourceRecord = nullptr;
    prj::Record* m_destRecord = nullptr;
};
