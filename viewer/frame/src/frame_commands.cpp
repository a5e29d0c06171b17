// The frame's commands, its Control-key shortcuts and the loading of layers.
#include <cstring>
#include <memory>

#include "FormatSupport.h"
#include "FrameAoiTools.h"
#include "FrameKeys.h"
#include "FrameLayout.h"
#include "FrameMenus.h"
#include "FrameMessages.h"
#include "FrameOutputTools.h"
#include "FrameStrings.h"
#include "FrameVectorOpen.h"
#include "FrameViewer.h"
#include "HelpSystem.h"
#include "InFileCtrl.h"
#include "InfoFileDialogEx.h"
#include "PlaneChoiseDlg.h"
#include "ShapeManager.h"
#include "ShapeMifReader.h"
#include "SubsetLoading.h"
#include "TagInfoDlg.h"
#include "FrameImageInfo.h"
#include "ViewVector.h"
#include "ThreadList.h"
#include "ViewerEntry.h"
#include "plat/faultguard.h"
#include "plat/files.h"
#include "plat/ui/cursor.h"
#include "plat/ui/cursorpos.h"
#include "plat/ui/desktop.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// Turns menu commands and keys into calls on the frame's view, and opens layers from files, memory
// or ready views. Control shortcuts go from HandleKey to runCommand, which picks the action by
// command id. Most LoadLayer forms only prepare options and a function that makes the view;
// loadPrologueAndView then runs it under a guard and hands the result to m_view. Failures there
// are posted as kMsgLayerState. Maps are read on a worker, which posts kMsgMapsLoaded so that the
// frame shows them on its own thread.
constexpr DWORD kOfnShareAware = 0x00004000;

// Format 0 of the registry: the internal raster format.
FormatItem* internalFormat() {
    CFormatSupport* fs = GetFormatSupport();
    if (!fs) return nullptr;
    fs->Init();
    // Without a registry or with an empty one the result is null, and callers put that into
    // pFormat as it is.
    if (fs->FSGetNumFormat() <= 0) return nullptr;
    return &fs->FSGetFormatItem(0);
}

}  // namespace

// ---- loading

int CFrameViewer::loadPrologueAndView(const std::function<CViewVirtual*()>& make,
                                      int closeOthers, CMeterInfoBase* progress) {
    // Shared path of the guarded loads. It returns what LoadNewLayer gives, or -1 if the view
    // could not be made or something was thrown. The make function is called once, before this
    // returns, so it may capture the caller's locals by reference.
    if (closeOthers) closeAllViews();
    CloseActiveDlg(0xFFFFFFFF);
    SendMessage(kMsgProgressLayout, SW_SHOW, 0);
    int result = -1;
    bool thrown = false;
    // Counted after closeOthers has closed the old views, so a replacing load is a first load too
    // and sizes the frame anew.
    const bool first = m_view.GetNumView() == 0;
    FitExtent extent;
    plat::FaultInfo fault;
    // Two nets are used: the inner try turns C++ exceptions into the thrown flag, and RunGuarded
    // returns false for a fault it caught itself and describes it in fault.
    const bool clean = plat::RunGuarded(
        [&] {
            try {
                CViewVirtual* view = make();
                if (!view) {
                    // Posted, not sent, so the report is handled after this function has returned.
                    // A receiver may then destroy the frame, as the tie-point tool does for a
                    // failed side. This path shows no message box and leaves result at -1.
                    PostMessage(kMsgLayerState, m_viewerId, kLayerFailed);
                    return;
                }
                if (first) extent = extentOf(*view);  // read before its worker starts
                result = m_view.LoadNewLayer(view, progress ? progress : &m_meter);
            } catch (CException* e) {
                e->Delete();
                thrown = true;
            } catch (...) {
                thrown = true;
            }
        },
        &fault);
    if (!clean || thrown) {
        PostMessage(kMsgLayerState, m_viewerId, kLayerFailed);
        ::MessageBox(GetSafeHwnd(), clean ? "" : fault.name, FrameString(kStrViewer).c_str(),
                     MB_OK | MB_SYSTEMMODAL);
        return -1;
    }
    // The frame takes its size for the image now, while the layer is prepared, as it does
    // again when the layer is ready: a layer whose preparation takes long opens no smaller.
    if (first && result >= 0) fitFrame(extent, 1);
    return result;
}

// The caller's structure is changed: progress goes to this frame's meter, whatever was set before.
int CFrameViewer::LoadLayer(const char* path, CreateViewStruct* options, int closeOthers) {
    if (!path || !options) return -1;
    options->pProgress = &m_meter;
    return loadPrologueAndView([&] { return CreateView(path, options); }, closeOthers);
}

int CFrameViewer::LoadLayer(const char* red, const char* green, const char* blue,
                            CreateViewStruct* r, CreateViewStruct* g, CreateViewStruct* b,
                            int closeOthers) {
    if (!red || !green || !blue || !r || !g || !b) return -1;
    // All three channels report to the one meter of the frame.
    for (CreateViewStruct* o : {r, g, b}) o->pProgress = &m_meter;
    return loadPrologueAndView([&] { return CreateTrueColorView(red, green, blue, r, g, b); },
                               closeOthers);
}

// An entry that does not split into three paths gives -1. The closing 0 keeps the layers already
// open. Each channel gets its own copy of the options.
int CFrameViewer::OpenRGBFile(const std::string& entry) {
    std::string red, green, blue;
    if (!SplitRgbEntry(entry, red, green, blue)) return -1;
    CreateViewStruct o{};
    o.pFormat = internalFormat();
    o.uOptions = kOwnOpenOptions;
    o.iStretchMode = -1;
    o.dK = 0.0;
    CreateViewStruct g = o, b = o;
    return LoadLayer(red.c_str(), green.c_str(), blue.c_str(), &o, &g, &b, 0);
}

void CFrameViewer::openRgb() {
    if (!m_view.IsViewerFree()) return;
    CPlaneChoiseDlg dlg(this, 1);
    if (dlg.DoModal() != IDOK) return;
    // Nothing is closed until the dialog ends with OK, so cancelling keeps the present image.
    closeAllViews();
    CreateViewStruct o[3] = {};
    for (int i = 0; i < 3; ++i) dlg.Channel(i).GetCreateViewStruct(&o[i]);
    LoadLayer(dlg.GetRedPath(), dlg.GetGreenPath(), dlg.GetBluePath(), &o[0], &o[1], &o[2], 1);
}

// Here k comes before stretchMode. The call LoadLayer(path, 0, 2.0, 2, 1) in OpenFile means no
// phase option, dK = 2.0, stretch mode 2, and close the other layers.
int CFrameViewer::LoadLayer(const char* path, int option, double k, int stretchMode,
                            int closeOthers) {
    CreateViewStruct o{};
    o.pFormat = internalFormat();
    o.uOptions = kOwnOpenOptions | (option ? uint32_t(CVS_PHASE) : 0u);
    o.iStretchMode = stretchMode;
    o.dK = k;
    return LoadLayer(path, &o, closeOthers);
}

// Takes a view that is already made. No guard surrounds the load, so an exception goes on to the
// caller.
int CFrameViewer::LoadLayer(CViewVirtual* view, int closeOthers) {
    if (!view) return -1;
    if (closeOthers) closeAllViews();
    CloseActiveDlg(0xFFFFFFFF);
    SendMessage(kMsgProgressLayout, SW_SHOW, 0);
    const bool first = m_view.GetNumView() == 0;
    // Read before LoadNewLayer, because from then on a worker may be using the view.
    const FitExtent extent = first ? extentOf(*view) : FitExtent{};
    const int result = m_view.LoadNewLayer(view, &m_meter);
    if (first && result >= 0) fitFrame(extent, 1);
    return result;
}

// Shows pixel data from memory. With p alone, or with q or r missing, p becomes a single plane;
// three pointers become one colour view. All planes share the size, type, palette and stretch
// limits, while each has its own pyramid.
int CFrameViewer::LoadLayer(const char* name, void* p, void* q, void* r, int width, int height,
                            int type, int pixelBytes, unsigned long options,
                            unsigned char* pyramidP, unsigned char* pyramidQ,
                            unsigned char* pyramidR, unsigned long* palette, double stretchMin,
                            double stretchMax, int firstLevelApart, CMeterInfoBase* meter,
                            unsigned char (*pixelToByte)(int, void*), int closeOthers) {
    if (!p) return -1;
    CMeterInfoBase* progress = meter ? meter : &m_meter;
    auto make = [&]() -> CViewVirtual* {
        auto one = [&](void* data, unsigned char* pyramid) {
            return CreateRasterView(name, data, width, height, type, pixelBytes, options, pyramid,
                                    palette, stretchMin, stretchMax, firstLevelApart, pixelToByte);
        };
        if (!q || !r) return one(p, pyramidP);
        CViewVirtual* planes[3] = {one(p, pyramidP), one(q, pyramidQ), one(r, pyramidR)};
        CViewVirtual* colour = (planes[0] && planes[1] && planes[2])
                                   ? CreateTrueColorView(planes[0], planes[1], planes[2])
                                   : nullptr;
        // If a plane is missing or joining fails, the planes still belong to this function and are
        // deleted here; deleting a null one does nothing. CreateTrueColorView must therefore leave
        // its planes alone when it returns null. After success the colour view stands for all
        // three.
        if (!colour)
            for (CViewVirtual* v : planes) delete v;
        return colour;
    };
    return loadPrologueAndView(make, closeOthers, progress);
}

int CFrameViewer::LoadLayer(CVectorImage* image, int closeOthers) {
    if (!image) return -1;
    if (closeOthers) closeAllViews();
    auto* view = new CViewVector();
    // The vector layer takes the size of the image in the frame, read after closeOthers has had
    // its effect.
    view->Create(image, m_view.ImageWidth(), m_view.ImageHeight());
    return m_view.LoadNewLayer(view, &m_meter, 0);
}

// In colour mode 2 the three channel names are joined into one entry of the kind OpenRGBFile takes
// apart. Otherwise the result is the plain file name, or an empty string when there is none.
std::string CFrameViewer::LayerEntry() {
    if (m_view.GetColorMode() == 2)
        return MakeRgbEntry(m_view.GetFileName(3), m_view.GetFileName(4), m_view.GetFileName(5));
    const char* name = m_view.GetFileName(1);
    return name ? name : "";
}

// Only 0, 1 and 2 are valid, and an empty slot does nothing. The entry's form decides whether it
// opens as three channels or as a single file.
void CFrameViewer::OpenFile(int entry) {
    if (entry < 0 || entry > 2) return;
    const std::string e = m_recent.Entry(entry);
    if (e.empty()) return;
    if (IsRgbEntry(e)) {
        OpenRGBFile(e);
        return;
    }
    LoadLayer(e.c_str(), 0, 2.0, 2, 1);
}

// ---- commands

void CFrameViewer::openRaster() {
    if (!m_view.IsViewerFree()) return;
    // The formats that open images (level 1), as the viewer manager's Add offers them.
    CInfoFileDialogEx dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | kOfnShareAware, nullptr, this,
                          FDM_LEVEL1, "\\Viewer", -1);
    if (dlg.DoModal() != IDOK) return;
    CreateViewStruct* o = dlg.GetCreateViewStruct();
    if (!o) {  // no format knows the file: say so rather than close without a word
        ::MessageBox(GetSafeHwnd(), FrameString(kStrUnknownFile).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    // LoadLayer writes the meter into its options, so it gets a copy and the dialog's structure
    // stays as it was.
    CreateViewStruct copy = *o;
    LoadLayer(dlg.GetPathName(), &copy, 1);
}

void CFrameViewer::openVector() {
    if (!m_view.IsViewerFree()) return;
    // The first entry shows every kind the command opens: a folder of shapefiles does not
    // look empty.
    const std::string filter = FrameString(kStrVectorLayers) +
                               " (*.shp;*.mif;*.map)|*.shp;*.mif;*.map|MAP (*.map)|*.map|"
                               "ESRI Shape Files (*.shp)|*.shp|MapInfo files (*.mif)|*.mif||";
    CFileDialog dlg(TRUE, "Viewer", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | kOfnShareAware,
                    filter.c_str(), this);
    if (dlg.DoModal() != IDOK) return;
    const std::string path = dlg.GetPathName().GetString();
    // The kind is taken from the chosen path, not from the filter the user had selected.
    switch (VectorFileKindOf(path)) {
        case VectorFileKind::Shape:
        case VectorFileKind::MapInfo:
            OpenVectorInFrame(*this, path.c_str());
            break;
        case VectorFileKind::MapProject:
            // A map project is shown over an image, so without a loaded view the choice has no
            // effect.
            if (m_view.GetNumView() > 0) {
                m_view.LoadMapProject(path.c_str(), &m_meter);
                m_view.ShowMap(1);
                RedrawView();
            }
            break;
        case VectorFileKind::None:
            break;
    }
}

void CFrameViewer::saveVector() {
    CShapeManager* shapes = m_view.GetManager();
    CArray<ShapeParam> list;
    if (!shapes || shapes->GetShapesInfoLastVersion(list) <= 0) {
        ::MessageBox(GetSafeHwnd(), FrameString(kStrNoAoi).c_str(), FrameString(kStrViewer).c_str(),
                     MB_OK);
        return;
    }
    // The areas are written in longitude and latitude: without a georeference there is no
    // place to put them, and the file would hold nothing.
    CViewVirtual* base = m_view.GetView(0);
    if (!base || !base->GeoTagExist(0)) {
        ::MessageBox(GetSafeHwnd(), DisabledReasonText(2293, DisabledCause::NoGeoref).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
        return;
    }
    CFileDialog dlg(FALSE, "Shape", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | kOfnShareAware,
                    "ESRI  (*.shp)|*.shp|MapInfo (*.mif)|*.mif||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    CShapeMifReader writer;
    // The path decides the format: areas.mif gives the MapInfo kind and a last argument of 0,
    // while any other ending gives 1, as for a shapefile.
    const bool mif = VectorFileKindOf(path.GetString()) == VectorFileKind::MapInfo;
    writer.WriteAOItoShapeFile(path, list, 0, base, mif ? 0 : 1);
}

void CFrameViewer::grayOrPseudo(bool gray) {
    if (!m_view.GetActiveView()) return;
    const bool pseudoShown = (m_view.GetInfoEx() & 0x100) != 0;
    // Gray is wanted only while pseudo colours are shown, and pseudo colours only while they are
    // not. With gray = true and pseudoShown = false, or false and true, the values differ and
    // nothing is left to do.
    if (gray != pseudoShown) return;  // already so
    // These two windows go first, so that neither stays open with settings that are replaced
    // below.
    CloseActiveDlg(kStBrightness | kStPaletteLevels);
    if (gray) {
        // Four brightness blocks: a zero table, the ranges 0..255 twice and two zero words.
        struct BrightBlock {
            unsigned char table[256];
            int32_t lo1, hi1, lo2, hi2, z1, z2;
        };
        BrightBlock blocks[4];
        for (auto& b : blocks) b = BrightBlock{{}, 0, 255, 0, 255, 0, 0};
        m_view.ViewProc(0, blocks, 1);
        m_view.ViewProc(0, blocks, 0);
    } else {
        // The same untyped pointer carries this block of 1024 + 1024 + 40 = 2088 bytes. It is
        // zeroed when made, so both tables and settings[4] to settings[9] are 0, and the two
        // ranges below are 0 to 255.
        struct PaletteBlock {
            unsigned char current[256][4];
            unsigned char reference[256][4];
            int32_t settings[10];
        };
        PaletteBlock block{};
        block.settings[0] = 0;
        block.settings[1] = 255;
        block.settings[2] = 0;
        block.settings[3] = 255;
        m_view.ViewProc(3, &block, 1);
        m_view.ViewProc(3, &block, 0);
    }
    RedrawView();
    UpdateMenuItems();
}

namespace {

// The default maps of the active view are read on a worker under the view's lock; the
// frame learns the outcome by a posted message and shows the maps on its own thread.
struct MapJob {
    // Made with new by showMap and freed by the worker. The view and the meter are borrowed from
    // the frame and must outlive the job. The frame itself is given as a window handle, so the
    // worker never touches the frame object.
    CViewRect* window;
    CMeterInfoBase* progress;
    HWND frame;
};

// The posted outcome is 1 when LoadMap returned more than 0, 0 when it found nothing, and 2 when
// it threw a CException. The view is locked for the whole read and unlocked on each of these paths
// before the message is posted, so the frame does not wait for the lock when it handles the
// outcome.
void mapJob(void* data, CMeterInfoBase*, HWND) {
    std::unique_ptr<MapJob> job(static_cast<MapJob*>(data));
    job->window->LockViewer();
    WPARAM outcome = 0;
    try {
        outcome = job->window->LoadMap(job->progress) > 0 ? 1 : 0;
    } catch (CException* e) {  // cancelled or failed: the maps read so far are shown
        e->Delete();
        outcome = 2;
    }
    job->window->UnLockViewer();
    ::PostMessage(job->frame, kMsgMapsLoaded, outcome, 0);
}

}  // namespace

// Works as a switch: shown maps are hidden, loaded but hidden ones are shown, and maps not yet
// loaded are read by a worker. In that last case the method returns at once and onMapsLoaded does
// the rest.
void CFrameViewer::showMap() {
    if (m_mapJob || !m_view.IsViewerFree()) return;
    if (m_view.IsShowMap()) {
        m_view.ShowMap(0);
    } else if (m_view.IsLoadMap()) {
        m_view.ShowMap(1);
    } else {
        SendMessage(kMsgProgressLayout, SW_SHOW, 0);
        // Set before the job starts and cleared in onMapsLoaded, so that a second command cannot
        // start another job meanwhile.
        m_mapJob = true;
        Run(m_jobName.c_str(), mapJob, new MapJob{&m_view, &m_meter, GetSafeHwnd()}, &m_meter, GetSafeHwnd());
        return;
    }
    UpdateMenuItems();
}

void CFrameViewer::onMapsLoaded(int outcome) {
    m_mapJob = false;
    // Only outcome 0 brings the message. After a cancelled read, outcome 2, the maps are switched
    // on without one.
    if (outcome == 0)
        ::MessageBox(m_view.GetSafeHwnd(), FrameString(kStrNoMap).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
    m_view.ShowMap(1);
    SendMessage(kMsgProgressLayout, 0, 0);
    RedrawView();
    // The map reset waits for the end of the job. The flag is cleared before the message is sent,
    // so that its handler does not find the request still standing.
    if (m_mapResetPending) {
        m_mapResetPending = false;
        SendMessage(kMsgLayerState, 0, kLayerMapReset);
    }
}

// "Map options" chosen as a command (not through its submenu): the map formats at the mouse.
void CFrameViewer::mapFormatsPopup() {
    const std::vector<MenuItem> formats = mapFormatItems();
    if (formats.empty()) return;
    POINT at{};
    GetCursorPos(&at);
    const UINT chosen = TrackPopupMenu(formats, CPoint(at.x, at.y), [this](CCmdUI& ui) {
        CCmdUI* p = &ui;
        OnUpdateCmdUI(p);
    });
    // Zero means the menu was left without a choice. A chosen id takes the same way as an ordinary
    // menu command.
    if (chosen) OnCommand(chosen, 0);
}

void CFrameViewer::toggleFileInfo() {
    // With 7 ViewProc only answers whether the file information is shown; 6 then turns it off and
    // 5 turns it on.
    const int shown = m_view.ViewProc(20, nullptr, 7);
    m_view.ViewProc(20, nullptr, shown ? 6 : 5);
    UpdateMenuItems();
}

void CFrameViewer::openHelp() {
    ShowHelpPage(m_helpPath);
}

// Runs a command without asking whether it is enabled, so that test is left to the caller, as in
// HandleKey. Some actions still check for a free viewer or an active view themselves. Unknown ids
// are ignored.
void CFrameViewer::runCommand(UINT id) {
    // Look styles are a group of ids known by their index, so they are dealt with before the
    // switch. The choice is both applied and stored.
    if (LookStyleIndex(id) >= 0) {
        applyLook(id);
        StoreLookType(id);
        UpdateMenuItems();
        return;
    }
    switch (id) {
        // Ids 11, 12 and 13 become the recent entries 0, 1 and 2.
        case 11: case 12: case 13: OpenFile(static_cast<int>(id) - 11); break;
        case 1912: openRaster(); break;
        case 1898: openRgb(); break;
        case 2261: ShowViewerManager(); break;
        case 2289: openVector(); break;
        case 2293: saveVector(); break;
        case 2262: OnMenuSaveas(); break;
        case 1882: OnVrCmSaveBox(); break;
        case 1885: OnCmenuSaveSubset(); break;
        case 1900: SetMode(kModePointer); break;
        case 1893: SetMode(kModeHand); break;
        case 1902: SetMode(kModeZoomIn); break;
        case 1904: SetMode(kModeZoomOut); break;
        case 1916: SetMode(kModeProfileX); break;
        case 1919: SetMode(kModeProfileY); break;
        case 1923: SetMode(kModeDistance); break;
        case 2244: SetMode(kModeDeleteShape); break;
        case 1879: case 2270: m_view.IncreaseScale(); break;
        case 1880: case 2271: m_view.DecreaseScale(); break;
        case 1881: case 1915: m_view.RealScale(); break;
        case 1895: FitWindowToImage(0); break;
        case 1911: case 2310: m_view.FitImToWin(); break;
        case 1842: toggleFileInfo(); break;
        case 1920:
            // The view is asked first, and a refusal leaves everything open.
            if (m_view.CanClose()) CloseAll();
            break;
        case 1866: case 1921: ToggleTool(kStSelectionFrame); break;
        case 1922: m_view.ShowPointer(1); break;
        case 1906: ToggleTool(kStStatistics); break;
        case 1917: ToggleTool(kStBrightness); break;
        case 1924: ToggleTool(kStPaletteLevels); break;
        case 1926: ToggleTool(kStMagnifier); break;
        case 2263: case 1889: ToggleTool(kStSaveSubset); break;
        case 1887: ToggleTool(kStLoadSubset); break;
        case 1883:
            if (m_view.IsViewerFree()) LoadSubsetToNewViewer(&m_view, this);
            break;
        case 1967: case 2292: ShowAoiManager(); break;
        case 2291:
            m_view.MakeEditableVectorLayer(0);
            ShowAoiManager();
            break;
        case 2276: OpenTiePointTool(*this); break;
        case 2273: mapFormatsPopup(); break;
        case 2269: ToggleTool(kStAffine); break;
        case 2272: ToggleTool(kStSun); break;
        case 2242: ToggleTool(kStAnaglyph); break;
        case 2216: ToggleTool(kStKml); break;
        case 1877: OnButtonMapglance(); break;
        case 2264: RunFramePrint(*this); break;
        case 2192:
            if (m_view.GetActiveView()) ShowImageInformation(this, m_view.GetFileName(1));
            break;
        case 2246: m_view.UnDoModify(); break;
        case 2247: m_view.ReDoModify(); break;
        // The close is handled before SendMessage returns and may have destroyed the frame, so no
        // member may be used after it.
        case 2265: SendMessage(WM_CLOSE, 0, 0); break;
        case 2267: grayOrPseudo(true); break;
        case 2268: grayOrPseudo(false); break;
        case 2274: showMap(); break;
        case 2275:
            if (m_view.IsViewerFree()) {
                m_view.ChangeProjection();
                SendMessage(kMsgStatusRefresh, 1, 0);
            }
            break;
        case 1876: openHelp(); break;
        // The map job and the loads that use the frame's own meter are cancelled this way. A load
        // given a separate meter is not reached.
        case 65535: m_meter.Cancel(); break;
        default: break;
    }
}

void CFrameViewer::OnKeyDown(UINT ch, UINT, UINT) {
    // GetKeyState has its top bit set while a key is down, which makes the value negative.
    HandleKey(ch, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
}

// Control keys are looked up as commands and never reach the view, even when no command belongs to
// them. Keys without Control go to the view.
void CFrameViewer::HandleKey(UINT vk, bool control, bool shift) {
    if (control) {
        const CtrlKeyCommand c = CtrlKeyCommandOf(vk, shift);
        if (!c.command) return;
        // The states are refreshed first, since the tests below would otherwise judge by an
        // earlier situation.
        UpdateCommandStates();
        if (c.helpButton) {
            if (!(GetButtonStyle(1829, 1876) & 0x40000)) runCommand(1876);
            return;
        }
        // The item whose state is tested may have another id than the command that is run.
        if (IsCommandEnabled(c.testItem)) {
            runCommand(c.command);
        } else if (c.command == 1877 && !m_mapViewerPresent) {
            // Off only for want of the map viewer: the command says what is missing.
            CommandInputs in = CurrentInputs();
            // Changed on a local copy only. If the command would be enabled with the map viewer
            // present, nothing else stood in its way.
            in.mapViewerPresent = true;
            if (EvaluateCommand(1877, in).enabled) runCommand(1877);
        }
        return;
    }
    if (vk == VK_ADD || vk == VK_SUBTRACT) {
        // The plus and minus keys of the number pad work only if the menu mode has bit 0x20 set;
        // otherwise they are dropped here.
        if (!(m_menuMode & 0x20)) return;
    }
    m_view.KeyDown(vk);
}
