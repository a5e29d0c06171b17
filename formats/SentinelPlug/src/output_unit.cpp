#include <memory>

#include "GeoTiffClass.h"
#include "MeterInfo.h"
#include "SentinelReader.h"
#include "Tops.h"

namespace sentinel {

namespace {
// Time of a stored row after the annotation's start time: its burst's first-line time plus
// its line within the burst.
double RowTime(const ManifestFileEntry& e, int row) {
    int L = 0;
    double dt = 0, d0 = 0, s0 = 0, d1 = 0, s1 = 0;
    e.Int("product.swathTiming.linesPerBurst", L);
    e.Double("product.imageAnnotation.imageInformation.azimuthTimeInterval", dt);
    if (L <= 0 || !e.Date("product.adsHeader.startTime", d0, s0)) return row * dt;
    const BXMLElement* list = e.Element("product.swathTiming.burstList");
    const BXMLElement* burst = list ? list->pGetEl("burst", row / L) : nullptr;
    if (!burst || burst->iGetDate("azimuthTime", d1, s1, 0) != 0) return row * dt;
    return (d1 - d0) * 86400 + (s1 - s0) + (row % L) * dt;
}
}  // namespace

bool OutputUnitSentinel::Convert(const GeoTiffSubset& subset, CMeterInfoBase* progress) {
    try {
        CGeoTiffClass tiff;
        const int type = m_entry.GetPixelType();
        int x = subset.x, y = subset.y, width = subset.width, height = subset.height;
        int samples = 0, lines = 0;
        m_entry.Int("product.imageAnnotation.imageInformation.numberOfSamples", samples);
        m_entry.Int("product.imageAnnotation.imageInformation.numberOfLines", lines);
        // The window applies to every product; an empty one means the whole measurement.
        if (width == 0 && height == 0) {
            width = samples;
            height = lines;
        }
        int first = x, last = x + width - 1;
        std::unique_ptr<CDerampingInfo> deramp;
        if (m_deramp && type == kPixCS16) {
            DerampInput in;
            deramp = std::make_unique<CDerampingInfo>();
            if (!ReadDerampInput(m_entry, in) || !deramp->Build(in)) {
                GeoTiffMessage(28005);
                return false;
            }
        }
        std::vector<int> rows;
        WrittenRows written;
        if (m_deburst) {
            DeburstPlan plan;
            if (PlanDeburstFrom(m_entry, first, last, plan)) {
                // Rows of the merged swath that lie in the window.
                for (int r : plan.rows)
                    if (r >= y && r < y + height) rows.push_back(r);
                if (rows.empty() || plan.firstColumn > plan.lastColumn) {
                    GeoTiffMessage(28008);
                    return false;
                }
                first = plan.firstColumn;
                last = plan.lastColumn;
                written.debursted = true;
                written.rowCount = int(rows.size());
                written.firstRowOffset = RowTime(m_entry, rows.front());
            }
        }
        const GeoTiffSubset final{first, y, last - first + 1, height};
        if (!tiff.WriteTIFFtoRDP(m_entry.measurementPath.c_str(), m_path.c_str(), type, progress,
                                 final, rows, deramp.get()))
            return false;
        WriteSentinelGeoreference(m_path, final, m_entry, written.debursted ? &written : nullptr);
        return true;
    } catch (CException* ex) {
        ex->Delete();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace sentinel
