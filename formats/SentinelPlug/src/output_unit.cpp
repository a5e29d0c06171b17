#include <memory>

#include "AnnotationCheck.h"
#include "GeoTiffClass.h"
#include "Messages.h"
#include "MeterInfo.h"
#include "SentinelReader.h"
#include "Tops.h"

namespace sentinel {

double StoredRowTime(const ManifestFileEntry& e, int row) {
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

bool OutputUnitSentinel::Convert(const GeoTiffSubset& subset, CMeterInfoBase* progress) {
    try {
        if (auto fault = CheckConversionValues(m_entry)) {
            ReportRefusal(28041, *fault);
            return false;
        }
        CGeoTiffClass tiff;
        const int type = m_entry.GetPixelType();
        int x = subset.x, y = subset.y, width = subset.width, height = subset.height;
        int samples = 0, lines = 0;
        m_entry.Int("product.imageAnnotation.imageInformation.numberOfSamples", samples);
        m_entry.Int("product.imageAnnotation.imageInformation.numberOfLines", lines);
        const bool iwSlc = m_entry.Text("product.adsHeader.mode") == "IW" &&
                           m_entry.Text("product.adsHeader.productType") == "SLC";
        // An IW SLC swath is read whole, whatever the window; any other measurement takes the
        // window, or its own whole image for an empty one.
        if (iwSlc || (width == 0 && height == 0)) {
            x = y = 0;
            width = samples;
            height = lines;
        }
        int first = x, last = x + width - 1;
        // The burst list must fit the image before the bursts are merged or deramped.
        std::optional<AnnotationFault> burstFault;
        if ((m_deburst || m_deramp) &&
            (iwSlc || m_entry.Element("product.swathTiming.burstList")))
            burstFault = CheckBurstList(m_entry);
        std::unique_ptr<CDerampingInfo> deramp;
        if (m_deramp && type == kPixCS16) {
            if (!burstFault) burstFault = CheckDerampValues(m_entry);
            if (burstFault) {
                ReportRefusal(28005, *burstFault);
                return false;
            }
            DerampInput in;
            deramp = std::make_unique<CDerampingInfo>();
            if (!ReadDerampInput(m_entry, in) || !deramp->Build(in)) {
                GeoTiffMessage(28005);
                return false;
            }
        }
        bool deburst = m_deburst;
        if (deburst && burstFault) {
            // The stored swath is still whole: it is written without merging.
            ReportWarning(28042, *burstFault);
            deburst = false;
        }
        std::vector<int> rows;
        WrittenRows written;
        if (deburst) {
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
                written.firstRowOffset = StoredRowTime(m_entry, rows.front());
                written.sourceRows = rows;
            }
        }
        const GeoTiffSubset final{first, y, last - first + 1, height};
        if (!tiff.WriteTIFFtoRDP(m_entry.measurementPath.c_str(), m_path.c_str(), type, progress,
                                 final, rows, deramp.get()))
            return false;
        GeoTiffSubset used = tiff.LastWindow();
        if (written.debursted) used.y = final.y;  // rows came from the row list
        WriteSentinelGeoreference(m_path, used, m_entry, written.debursted ? &written : nullptr);
        return true;
    } catch (CException* ex) {
        ex->Delete();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace sentinel
