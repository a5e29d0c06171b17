// The KML export's Run.
#include "KmlRun.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "KmlArea.h"
#include "ReducedCopy.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace {
// The size test keeps p.size() - 3 from wrapping round for a name under three characters.
bool EndsWithRdp(const std::string& p) { return p.size() >= 3 && p.compare(p.size() - 3, 3, "rdp") == 0; }
bool Exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

// Without a ground overlay just the KML is written and opened; with one, a subset, a reduced copy
// and a bitmap may be made on the way. Nothing is opened unless the writing succeeded.
KmlRunResult RunKmlExport(KmlRunOwner& owner, const KmlRunRequest& r) {
    const std::string image = owner.FileName();
    if (!EndsWithRdp(image)) {
        owner.Tell("Select file of type  RDP");
        return KmlRunResult::NotRaster;
    }
    const KmlFiles files = KmlFilesOf(image);
    const std::string& kml = files.kml;
    KMLData data;
    const KmlPixel c = KmlAreaCentre(r.x, r.y, r.width, r.height);
    const KmlMapper map = [&owner](double x, double y, double& lat, double& lon) {
        return owner.FileToMap(x, y, lat, lon);
    };
    if (!KmlDataForArea(r.x, r.y, r.width, r.height, c.x, c.y, map, KmlProductOf(image), data))
        return KmlRunResult::NotWritten;

    if (!r.groundOverlay) {
        if (!WriteContourKml(kml, data, false)) return KmlRunResult::NotWritten;
        owner.Open(kml);
        return KmlRunResult::Opened;
    }

    // From here on each return has to be preceded by Busy(false), which is why missing does it as
    // well.
    owner.Busy(true);
    std::string source = image;
    const bool whole = r.x == 0 && r.y == 0 && r.width == owner.ImageWidth() &&
                       r.height == owner.ImageHeight();
    if (!whole) {
        // The box holds the last pixels inside: x = 10 and width = 5 give 10 to 14.
        owner.SaveBox(files.subset, {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1});
        source = files.subset;
    }
    std::string temporary = whole ? std::string() : source;
    const auto missing = [&owner] {
        owner.Busy(false);
        owner.Tell("Error of file opening !");
        return KmlRunResult::MissingSource;
    };
    if (!Exists(source)) return missing();
    // The reduced copy, the bitmap and the KML are made in a hidden folder beside the image,
    // and the bitmap and the KML that lays it over the area are moved into place together.
    plat::StagedFolder staged;
    if (staged.Open(kml) != plat::kOk) {
        owner.Busy(false);
        return KmlRunResult::NotWritten;
    }
    if (r.reduction > 1) {
        const std::string reduced = staged.Folder() + "/quicklook.rdp";
        // The sizes are divided as whole numbers: 1001 by 8 gives 125.
        Degrade(reduced.c_str(), source.c_str(), r.width / r.reduction, r.height / r.reduction,
                owner.Progress());
        source = reduced;
        temporary = reduced;
        if (!Exists(source)) return missing();
    }
    CreateViewStruct view;
    std::memset(&view, 0, sizeof view);
    view.iStretchMode = 3;
    view.dK = 2.0;
    view.uOptions = 16;
    const std::string bitmap = staged.Folder() + "/" + files.bitmapName();
    RDPtoBMP(bitmap.c_str(), source.c_str(), &view, owner.Progress());
    std::error_code ec;
    // The comparison makes sure that the user's own image is not removed.
    if (!temporary.empty() && temporary != image) std::filesystem::remove(temporary, ec);
    // The order counts: && stops at the first failure, so Commit runs only once the bitmap exists
    // and the KML is written. The KML names the bitmap without a folder, since both leave the
    // staging folder.
    const bool written = Exists(bitmap) &&
                         WriteContourKml(staged.File(), data, true, files.bitmapName()) &&
                         staged.Commit() == plat::kOk;
    owner.Busy(false);
    if (!written) return KmlRunResult::NotWritten;
    owner.Open(kml);
    return KmlRunResult::Opened;
}
