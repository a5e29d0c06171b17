// The coregistration job: slave corners in the master image and the slave-to-master transform.
#include "CoregJob.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "FileLayer.h"
#include "MathRectif.h"
#include "ResourceStrings.h"
#include "ThreadList.h"
#include "VectorStrings.h"
#include "GCPToolDlgEx.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"

// Places the slave image in the master's frame from fitted tie points. StartCoregistration fits
// the pairs, checks the paths and hands its record to CoregistrationJob through Run. The job opens
// both files, takes the master's size, calls MapSlaveFrame and passes corners and transform back
// on the user-interface thread, followed by a message to the owner. The record is owned by the
// function holding it and freed on each early return. MapSlaveFrame writes its two outputs only
// when it succeeds.
int MapSlaveFrame(const CMathRectif& rectif, double slaveWidth, double slaveHeight, int masterWidth,
                  int masterHeight, Kadr_Corners_Struct& corners, TransformMatrix& slaveToMaster) {
    // Master-to-slave polynomials, read off by evaluation (first order: exact).
    TransformMatrix direct;
    direct.b1 = rectif.GetMapX(0, 0);
    // Each coefficient is the step between two evaluations: 5 at (0, 0) and 7 at (1, 0) give b1 =
    // 5 and a11 = 2.
    direct.a11 = rectif.GetMapX(1, 0) - direct.b1;
    direct.a12 = rectif.GetMapX(0, 1) - direct.b1;
    direct.b2 = rectif.GetMapY(0, 0);
    direct.a21 = rectif.GetMapY(1, 0) - direct.b2;
    direct.a22 = rectif.GetMapY(0, 1) - direct.b2;
    const double det = direct.a11 * direct.a22 - direct.a12 * direct.a21;
    // With a zero determinant the matrix has no inverse to compute below.
    if (!std::isfinite(det) || det == 0) return 0;

    const double sx[4] = {1, slaveWidth, 1, slaveWidth};
    const double sy[4] = {1, 1, slaveHeight, slaveHeight};
    const double maxCol = std::max(0, masterWidth - 1), maxRow = std::max(0, masterHeight - 1);
    Kadr_Corners_Struct out{};
    for (int k = 0; k < 4; ++k) {
        // GetFileY yields the column and GetFileX the row. Corners are stored as column, row pairs
        // in the order of sx and sy: (1, 1), (width, 1), (1, height), (width, height).
        const double col = rectif.GetFileY(sx[k], sy[k]);
        const double row = rectif.GetFileX(sx[k], sy[k]);
        // Tested before the clamp, which would let a NaN through and turn an infinity into an edge
        // position.
        if (!std::isfinite(col) || !std::isfinite(row)) return 0;
        out.c[2 * k] = std::clamp(col, 0.0, maxCol);
        out.c[2 * k + 1] = std::clamp(row, 0.0, maxRow);
    }
    double originCol = out.c[0], originRow = out.c[1];
    for (int k = 1; k < 4; ++k) {
        originCol = std::min(originCol, out.c[2 * k]);
        originRow = std::min(originRow, out.c[2 * k + 1]);
    }
    TransformMatrix inverse;
    CalcInverseTransform(&direct, &inverse);
    // Offsets are taken from the smallest corner column and row in whole pixels: a smallest column
    // of 10.4 subtracts 10.
    inverse.b1 -= std::floor(originCol);
    inverse.b2 -= std::floor(originRow);
    corners = out;
    slaveToMaster = inverse;
    return 1;
}

int CoregistrationJob(CoregJobRecord* raw) {
    std::unique_ptr<CoregJobRecord> record(raw);
    if (!record || !record->rectif || !record->corners || !record->transform) return 0;
    int masterWidth = 0, masterHeight = 0;
    {
        CFileLayer master, slave;
        if (master.Open(record->masterPath.c_str(), 0, 0, 0) != 1 ||
            slave.Open(record->slavePath.c_str(), 0, 0, 0) != 1) {
            const CString text = GetResourceString(200), caption = GetResourceString(278);
            // The lambda refers to locals of this function, so it must have run before they go out
            // of scope.
            plat::ui::RunOnUiThread([&] { MessageBox(nullptr, text.GetString(), caption.GetString(), MB_OK); });
            return 0;
        }
        masterWidth = master.Width();
        masterHeight = master.Height();
    }
    Kadr_Corners_Struct corners{};
    TransformMatrix transform{};
    if (!MapSlaveFrame(*record->rectif, record->slaveWidth, record->slaveHeight, masterWidth, masterHeight, corners,
                       transform))
        return 0;
    // The creator reads both on the user-interface thread when 6984 arrives.
    plat::ui::RunOnUiThread([&] {
        *record->corners = corners;
        *record->transform = transform;
        if (record->owner) ::SendMessage(record->owner, WM_COREG_DONE, 1, 0);
    });
    return 1;
}

namespace {

void runJob(void* data) { CoregistrationJob(static_cast<CoregJobRecord*>(data)); }

}  // namespace

int StartCoregistration(CoregJobRecord* raw, const GCPArrayEx& master, const GCPArrayEx& slave, int masterCount,
                        int slaveCount, HWND dialog, GCPFitResult* fitOut) {
    std::unique_ptr<CoregJobRecord> record(raw);
    if (!record || !record->rectif) return 0;
    const CString caption = GetResourceString(278);
    GCPFitResult fit = FitCoregPairs(master, slave, masterCount, slaveCount, *record->rectif);
    // Copied out first, because fit is moved from when the caller asked for it.
    const int fitted = fit.fitted;
    const int message = fit.message;
    if (fitOut) *fitOut = std::move(fit);
    if (!fitted) {
        // The polynomials in the object are not those of these pairs: no job.
        if (message) RMessageBox(dialog, VectorString(message).c_str(), caption.GetString(), MB_OK);
        return 0;
    }
    // Sent before the paths are checked, so the owner hears of the fit even if no job starts.
    if (record->owner) ::SendMessage(record->owner, WM_GCP_FITTED, 0, 0);
    if (record->masterPath.empty() || record->slavePath.empty()) {
        const int id = record->masterPath.empty() ? 1201 : 1202;
        RMessageBox(dialog, VectorString(id).c_str(), caption.GetString(), MB_OK);
        return 0;
    }
    const CString name(record->masterPath.c_str());
    // Ownership passes to the job, which may free the record at any time; nothing after this may
    // touch it. The job reads the same rectif, which must stay alive and unchanged until then.
    Run(name, runJob, record.release());
    return 1;
}
