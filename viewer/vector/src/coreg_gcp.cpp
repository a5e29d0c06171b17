// Coregistration tie-point pairs: their file and their first-order fit.
#include <algorithm>
#include <cstdio>

#include "CoregGCP.h"
#include "GCPText.h"
#include "MathRectif.h"
#include "VectorStrings.h"

using namespace gcptext;

namespace {

// Loads and saves tie points as one text file and fits a first-order transform through them. The
// file holds two groups of blocks, "record" for the master and "recMap" for the slave, and loading
// reads it once for each group. The two arrays are joined by index alone: element k of one belongs
// to element k of the other. The fit copies the pairs into the caller's CMathRectif, solves both
// directions there and gives back residuals as text, or a message id when it refuses.
const std::vector<std::string> kMasterKeys = {"name", "active", "color", "fileX", "fileY"};
const std::vector<std::string> kSlaveKeys = {"nMap", "activMap", "colMap", "fXMap", "fYMap"};

// Grows ahead of need: storing at index 5 of a full five makes the size 10. The size therefore
// exceeds the number of points, and callers must keep their own count.
void store(GCPArrayEx& a, int index, const GCPDataEx& p) {
    if (index >= a.GetSize()) a.SetSize(index + 5);
    a[index] = p;
}

// One side of the file; false when the file cannot be opened.
bool readSide(const char* path, const char* word, const std::vector<std::string>& keys, bool slave,
              GCPArrayEx& out, int& count) {
    BlockReader r(path, word, keys);
    if (!r.bIsOpen()) return false;
    for (Block b; r.bNextBlock(b);) {
        // Both key lists share one order (name, active flag, colour, two coordinates); a key moved
        // in either list would be read as another field.
        const auto n = b.Get(keys[0]), a = b.Get(keys[1]), c = b.Get(keys[2]), x = b.Get(keys[3]),
                   y = b.Get(keys[4]);
        // An incomplete block is dropped whole and not counted, so the later points of this side
        // move up one index and pair with other partners.
        if (!n || !a || !c || !x || !y) continue;
        const auto rgb = ParseColor(*c);
        if (!rgb) continue;
        GCPDataEx p;
        p.name = *n;
        // The flag's line must be present, but its value is not used: a loaded point starts
        // active.
        p.active = 1;
        p.color = *rgb;
        (slave ? p.fXMap : p.fileX) = ParseDouble(*x);
        (slave ? p.fYMap : p.fileY) = ParseDouble(*y);
        store(out, count, p);
        ++count;
    }
    return true;
}

}  // namespace

int LoadCoregGCPArray(GCPArrayEx& master, GCPArrayEx& slave, int* masterCount, int* slaveCount, const char* path) {
    if (!masterCount || !slaveCount) return 0;
    *masterCount = *slaveCount = 0;
    if (!readSide(path, "record", kMasterKeys, false, master, *masterCount)) return 0;
    return readSide(path, "recMap", kSlaveKeys, true, slave, *slaveCount) ? 1 : 0;
}

int SaveCoregGCPArray(const char* path, GCPArrayEx& master, GCPArrayEx& slave, int masterCount, int slaveCount) {
    LineWriter w(path);
    if (!w.bIsOpen()) return 0;
    // A count of 7 over 5 elements writes 5 points, a negative count writes none.
    masterCount = std::clamp<int>(masterCount, 0, static_cast<int>(master.GetSize()));
    slaveCount = std::clamp<int>(slaveCount, 0, static_cast<int>(slave.GetSize()));
    for (int i = 0; i < masterCount; ++i) {
        const GCPDataEx& p = master[i];
        w.Line(Format("[record %d]", i + 1));
        w.Line("name = '" + NameForFile(p.name) + "'");
        w.Line(Format("active = '%d'", p.active));
        w.Line("color = '" + ColorText(p.color) + "'");
        w.Line(Format("fileX = '%lf'", p.fileX));
        w.Line(Format("fileY = '%lf'", p.fileY));
        w.Line("");
    }
    for (int j = 0; j < slaveCount; ++j) {
        const GCPDataEx& p = slave[j];
        w.Line(Format("[recMap %d]", j + 1));
        w.Line("nMap = '" + NameForFile(p.name) + "'");
        w.Line(Format("activMap = '%d'", p.active));
        w.Line("colMap = '" + ColorText(p.color) + "'");
        w.Line(Format("fXMap = '%lf'", p.fXMap));
        w.Line(Format("fYMap = '%lf'", p.fYMap));
        // Fixed zeros; loading skips these three lines because their keys are not in kSlaveKeys.
        w.Line(Format("longitude = '%.16lg'", 0.0));
        w.Line(Format("latitude = '%.16lg'", 0.0));
        w.Line(Format("height = '%.16lg'", 0.0));
        w.Line("");
    }
    return w.bClose() ? 1 : 0;
}

GCPFitResult FitCoregPairs(const GCPArrayEx& master, const GCPArrayEx& slave, int masterCount, int slaveCount,
                           CMathRectif& rectif) {
    GCPFitResult result;
    // Points without a partner are left out: 6 master and 4 slave points give 4 pairs.
    const int n = std::max(0, std::min({masterCount, slaveCount, static_cast<int>(master.GetSize()),
                                        static_cast<int>(slave.GetSize())}));
    auto refuse = [&](int message) {
        result.message = message;
        return result;
    };
    if (n == 0) return refuse(1946);
    // Has to come before the loop, which fills one element of rectif's arrays for each pair.
    if (n > CMathRectif::kMaxPoints) return refuse(2331);
    rectif.m_count = 0;
    for (int k = 0; k < n; ++k) {
        // The arrays count pixels from 0 and the fit from 1, so fileX 0 becomes i = 1.
        const double fi = master[k].fileX + 1, fj = master[k].fileY + 1;
        rectif.i[k] = fi;
        rectif.j[k] = fj;
        rectif.x[k] = slave[k].fXMap + 1;
        rectif.y[k] = slave[k].fYMap + 1;
        rectif.m_count = k + 1;
        if (fi > rectif.max_i) return refuse(1939);
        if (fj > rectif.max_j) return refuse(1940);
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (rectif.x[a] == rectif.x[b] && rectif.y[a] == rectif.y[b]) return refuse(1941);
            if (rectif.i[a] == rectif.i[b] && rectif.j[a] == rectif.j[b]) return refuse(1942);
        }
    // Three pairs at least: below that the first-order system has no single solution.
    if (n < GCPPointsForOrder(1)) return refuse(2332);
    rectif.m_order = 1;
    // Pairs lying on one line pass the checks above yet determine no single first-order fit, so
    // the solver's own answer is tested too.
    if (!rectif.Rectif_direct(n, 1) || !rectif.Rectif_inverse(n, 1)) return refuse(1942);
    result.fitted = 1;
    result.residuals.resize(static_cast<size_t>(n));
    char text[64];
    for (int k = 0; k < n; ++k) {
        const double values[3] = {rectif.m_res1[k], rectif.m_res2[k], rectif.m_resLen[k]};
        for (int c = 0; c < 3; ++c) {
            std::snprintf(text, sizeof text, "%.2lf", values[c]);
            result.residuals[static_cast<size_t>(k)][static_cast<size_t>(c)] = text;
        }
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, " XR = %.2lf, YR = %.2lf, RMS = %.2lf", rectif.XR, rectif.YR, rectif.RMS);
    result.summary = CString(VectorString(1935).c_str()) + " 1" + CString(VectorString(1931).c_str()) + " " + figures;
    return result;
}
