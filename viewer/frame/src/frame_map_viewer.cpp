// The frame's one-step KML of the whole image and its map-viewer command (Ctrl+8).
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "FrameStrings.h"
#include "FrameViewer.h"
#include "KmlArea.h"
#include "KmlExport.h"
#include "LibAllMgr.h"
#include "MapViewerCopy.h"
#include "ReducedCopy.h"
#include "RasterTransform.h"
#include "plat/staged_file.h"
#include "plat/process.h"
#include "plat/ui/desktop.h"
#include "plat/ui/msgbox.h"

namespace {

bool IsFile(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool EndsWithRdp(const std::string& p) {
    return p.size() >= 3 && p.compare(p.size() - 3, 3, "rdp") == 0;
}

// Started and left to run: the monitor of plat::Process reaps it.
bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    plat::ProcessOptions o;
    o.workingDir = workingFolder;
    o.captureStdout = false;
    auto process = std::make_unique<plat::Process>();
    return process->Start(argv, o) == plat::kOk;
}

ProcessStarter& MapViewerStarter() {
    static ProcessStarter start = StartDetached;
    return start;
}

// The run time folder of a 64-bit build is "jre/64", of a 32-bit one "jre/32".
constexpr int kArchitecture = sizeof(void*) == 8 ? 9 : 0;

std::string LibraryFolder() {
    char buf[4096] = {};
    GetAppDir(sizeof buf, buf);
    return buf;
}

}  // namespace

void CFrameViewer::SetMapViewerStarter(ProcessStarter start) {
    MapViewerStarter() = start ? std::move(start) : ProcessStarter(StartDetached);
}

void CFrameViewer::SetMapViewerFolder(const std::string& folder) {
    m_mapViewerFolder = folder.empty() ? LibraryFolder() : folder;
    m_mapViewerPresent = IsFile(MapViewerArchive(m_mapViewerFolder));
    UpdateMenuItems();
}

void CFrameViewer::OnButtonKML() {
    if (!m_view.GetActiveView() || !GeoTagExist(0)) return;
    const char* name = GetFileName(1);
    const std::string image = name ? name : "";
    const int w = ImageWidth(), h = ImageHeight();
    const bool raster = EndsWithRdp(image);
    const KmlProductText product = raster ? KmlProductOf(image) : KmlProductText{};
    const KmlPixel c = KmlImageCentre(w, h);
    KMLData data;
    const KmlMapper map = [this](double x, double y, double& lat, double& lon) {
        SPoint p{x, y};
        if (!FileToMap(p, 0, false)) return false;
        lat = p.y;
        lon = p.x;
        return true;
    };
    if (!KmlDataForArea(0, 0, w, h, c.x, c.y, map, product, data)) return;
    const KmlFiles files = KmlFilesOf(image);
    const std::string& kml = files.kml;
    if (!raster) {
        if (WriteContourKml(kml, data, false)) plat::ui::OpenWithDesktop(kml);
        return;
    }
    // A quarter-size quick-look laid over the image, in the image's folder. The reduced copy,
    // the bitmap and the KML are made in a hidden folder beside it; the bitmap and the KML go
    // into place together, so a kill or a failure leaves the old pair or nothing.
    plat::StagedFolder staged;
    if (staged.Open(kml) != plat::kOk) return;
    const std::string reduced = staged.Folder() + "/quicklook.rdp";
    const std::string bitmap = staged.Folder() + "/" + files.bitmapName();
    ShowProgressBar(5);
    StatusBarSetText(FrameString(kStrQuicklookCreation).c_str(), 1);
    Degrade(reduced.c_str(), image.c_str(), (w - 1) / 4, (h - 1) / 4, &m_meter);
    bool written = false;
    if (IsFile(reduced)) {
        StatusBarSetText(FrameString(kStrBmpWriting).c_str(), 1);
        CreateViewStruct view;
        std::memset(&view, 0, sizeof view);
        view.iStretchMode = 3;
        view.dK = 2.0;
        view.uOptions = 16;
        RDPtoBMP(bitmap.c_str(), reduced.c_str(), &view, &m_meter);
        std::error_code ec;
        std::filesystem::remove(reduced, ec);
        written = IsFile(bitmap) && WriteContourKml(staged.File(), data, true, files.bitmapName()) &&
                  staged.Commit() == plat::kOk;
    }
    ShowProgressBar(0);
    if (written) plat::ui::OpenWithDesktop(kml);
}

void CFrameViewer::OnButtonMapglance() {
    if (!m_view.GetActiveView()) return;
    const std::string caption = FrameString(kStrViewer);
    // The viewer runs only where it is installed: say what is missing before writing anything.
    const std::string archive = MapViewerArchive(m_mapViewerFolder);
    const MapViewerLaunch probe = MapViewerCommand(m_mapViewerFolder, kArchitecture, "");
    std::string missing;
    if (!IsFile(archive)) missing = archive;
    else if (probe.empty() || !IsFile(probe.program)) missing = m_mapViewerFolder + "/Mapglance/jre";
    if (!missing.empty()) {
        ::MessageBox(GetSafeHwnd(), (FrameString(kStrMapViewerMissing) + missing).c_str(),
                     caption.c_str(), MB_ICONERROR);
        return;
    }
    const char* name = GetFileName(1);
    std::string tiff;
    StatusBarSetText(FrameString(kStrTiffWriting).c_str(), 1);
    const MapViewerFiles made = WriteMapViewerFiles(name ? name : "", &m_meter, tiff);
    ShowProgressBar(0);
    m_meter.SetText("");
    if (made == MapViewerFiles::MissingTags) {
        ::MessageBox(GetSafeHwnd(), FrameString(kStrOptionsFileError).c_str(), caption.c_str(),
                     MB_ICONERROR);
        return;
    }
    if (made != MapViewerFiles::Written) return;  // the writers have told the user
    if (!StartMapViewer(m_mapViewerFolder, kArchitecture, tiff, MapViewerStarter()))
        ::MessageBox(GetSafeHwnd(), (FrameString(kStrMapViewerNotStarted) + probe.program).c_str(),
                     caption.c_str(), MB_ICONERROR);
}
