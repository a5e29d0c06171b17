#pragma once
// The Sentinel-1 reader behind sentinel::IFormat, its output unit (one measurement into one
// internal raster file), the conversion of a product's units together (several at once where
// the threads allow) and the georeference tags written after the pixels.
//
// Output units refer to the reader's entries without owning them; they must be released
// before the reader. A unit converts an IW SLC measurement whole, whatever the window; any
// other takes the window (cut to its image), or its whole image for an empty window. Before
// any pixel is read the annotation's values are checked (AnnotationCheck.h): a damaged value
// refuses the conversion with a message naming the element; a burst list that does not fit
// the image writes the swath as stored, with a warning, when merging was asked for, and
// refuses deramping. Output names take the annotation's image number only after it has been
// reduced to letters, digits, '-' and '_'.
#include <memory>
#include <string>
#include <vector>

#include "ImportUnits.h"
#include "SafeManifest.h"

namespace sentinel {

class SentinelPlug : public IFormat {
public:
    explicit SentinelPlug(SafeManifest manifest) : m_manifest(std::move(manifest)) {}
    int GetImageCount() const override { return int(m_manifest.entries.size()); }
    int GetDataType() const override { return kPixU16; }
    int GetWidth() const override;
    int GetHeight() const override;
    void FillProduct(SentinelProduct& product, const std::string& outputPath) override;
    const SafeManifest& Manifest() const { return m_manifest; }
    // True when at least one measurement of the product is there with its annotation.
    bool Usable() const;
    // A measurement listed by the manifest whose image file and annotation are both there.
    static bool Convertible(const ManifestFileEntry& entry);
    // FillProduct then reports the quick-look decoding on meter under text, one step a row;
    // the meter's cancellation leaves FillProduct.
    void SetQuickLookProgress(CMeterInfoBase* meter, std::string text) {
        m_quickLookMeter = meter;
        m_quickLookText = std::move(text);
    }

private:
    // The first convertible measurement (the first listed when none is).
    const ManifestFileEntry* first() const;
    SafeManifest m_manifest;
    CMeterInfoBase* m_quickLookMeter = nullptr;
    std::string m_quickLookText;
};

class OutputUnitSentinel : public IOutputUnit {
public:
    OutputUnitSentinel(const ManifestFileEntry& entry, std::string path)
        : m_entry(entry), m_path(std::move(path)) {}
    std::string GetName() const override { return m_entry.id; }
    std::string GetFileName() const override { return m_path; }
    bool GetState() const override { return m_state; }
    void SetState(int s) override { m_state = s != 0; }
    void SetDeburst(int on) override { m_deburst = on != 0; }
    void SetDeramp(int on) override { m_deramp = on != 0; }
    bool Convert(const GeoTiffSubset& subset, CMeterInfoBase* progress) override;

private:
    const ManifestFileEntry& m_entry;
    std::string m_path;
    bool m_state = false, m_deburst = false, m_deramp = false;
};

// Where the rows of the written file come from: a plain window of the measurement, or (after
// deburst) rowCount rows whose first lies firstRowTime seconds after the annotation's start.
struct WrittenRows {
    int rowCount = 0;
    bool debursted = false;
    double firstRowOffset = 0;  // s after startTime
    std::vector<int> sourceRows;  // the measurement row of each written row
};

// Time (s after the annotation's start time) of a row of the measurement as stored: its
// burst's first-line time plus its line within the burst (row times the line interval without
// a burst list).
double StoredRowTime(const ManifestFileEntry& entry, int row);

// True when the frame corners (tag 302) came from the annotation's geolocation grid; a grid
// without the four frame corners writes no corner tag. The grid itself goes into tag 336 (tie
// points of 12 + 48 n bytes: active, column, row, longitude, latitude, height in m) in the
// written raster's pixels, its lines mapped as the rows were written (after deburst, by the
// time of each written row); only the grid rows and columns that reach over the raster (the
// last at or before its first pixel to the first at or after its last) are kept. A grid point
// without its pixel, line, latitude, longitude or height writes no tag 336.
bool WriteSentinelGeoreference(const std::string& rdpPath, const GeoTiffSubset& subset,
                               const ManifestFileEntry& entry, const WrittenRows* rows = nullptr);

// Converts the units with the window, each as its Convert does; false once one fails (the
// units still running are then stopped, and none is started after it). With two units or
// more and four threads or more, UnitWorkers(units, threads) units are converted at once, the
// threads shared out among them; progress then shows the share of the units done, its text
// the text of the first unit still running, and its cancellation stops them all. The files
// written are the same bytes as when the units are converted one by one.
bool ConvertUnits(const std::vector<IOutputUnit*>& units, const GeoTiffSubset& subset,
                  CMeterInfoBase* progress);
int UnitWorkers(int units, int threads);

// Reduces text to letters, digits, '-' and '_'.
std::string SafeNamePart(const std::string& text);

}  // namespace sentinel
