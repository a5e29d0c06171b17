#pragma once
// Pages of the import sheet of the SAFE-style plug-ins, and the rules they follow, exposed
// for tests: the subset clamping of the main page, the pass pictogram, the tab image of a
// tab position, the help topic of a tab, the preview buffer and the XML tree loading.
//
// Of the output page's option boxes only "Deburst IW mode swathes" and "Deramping of IW mode
// bursts" are shown: corner recalculation and swath merging are not carried out by any unit,
// so their boxes are hidden rather than offered without effect.
#include <functional>
#include <string>
#include <vector>

#include "ImportSheetB.h"
#include "PreviewFrameB.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class BXMLElement;

namespace frontb {

enum Ids {
    IDD_SHEET = 28000, IDD_MAIN = 28009, IDD_TABLE = 28001, IDD_TREE = 28012, IDD_OUTPUT = 28002,
    IDC_FILE_NAME = 28072, IDC_SUBSET = 28081, IDC_X = 28077, IDC_Y = 28078, IDC_WIDTH = 28079,
    IDC_HEIGHT = 28080, IDC_PREVIEW = 28082, IDC_LIST = 28076, IDC_TREE = 28056,
    IDC_UNITS = 28062, IDC_RECALC = 28083, IDC_DEBURST = 28064, IDC_DERAMP = 28122,
    IDC_MERGE = 28066, IDC_PICT_LOOK = 28116, IDC_PICT_UP = 28115, IDC_PICT_SAT_UP = 28117,
    IDC_PICT_SAT_DOWN = 28118, IDC_PICT_ANTENNA = 28119, IDC_PICT_SPARE = 28120,
};

// Window edits: X, Y kept inside the image, Width and Height cut to it.
struct Window {
    int x = 0, y = 0, width = 0, height = 0;
};
Window ClampWindow(Window w, int imageWidth, int imageHeight);

// Which picture static shows which bitmap id (0: empty), for the pass direction text.
struct Pictogram {
    int arrowStatic, arrowBitmap, satelliteStatic, satelliteBitmap;
};
Pictogram PictogramFor(const std::string& pass);

// Tab image of position p among n tabs, selected or not.
int TabImage(int p, int n, bool selected);
// Help topic of tab t among n; empty for no selection.
std::string HelpTopic(int t, int n);

// Rows of 3 x width bytes padded to a multiple of four.
std::vector<uint8_t> PreviewBuffer(const std::vector<uint8_t>& bgr, int width, int height);

// Items for the attributes ("name = value") and child elements ("name->text") of el under
// parent, recursively; 3 when an item cannot be inserted, else 0.
int FillXmlTree(CTreeCtrl& tree, const BXMLElement& el, HTREEITEM parent, int depth = 0);

class MainPage : public CPropertyPage {
public:
    MainPage(std::string pass, int width, int height);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SetFileName(const std::string& name) { m_fileName = name; }
    void SetPreview(const std::vector<uint8_t>& bgr, int w, int h);
    void SetSubsetAllowed(bool allowed) { m_subsetAllowed = allowed; }
    // The chosen window; the whole image when Subset is off.
    GeoTiffSubset GetSubset() const;
    const std::vector<uint8_t>& PreviewPixels() const { return m_preview.Pixels(); }

private:
    void apply();
    std::string m_pass, m_fileName;
    int m_imageWidth, m_imageHeight;
    Window m_window;
    bool m_subset = false, m_subsetAllowed = true, m_updating = false;
    PreviewFrame m_preview;
};

class TablePage : public CPropertyPage {
public:
    TablePage();
    BOOL OnInitDialog() override;
    void AddRow(const std::string& name, const std::string& value) { m_rows.emplace_back(name, value); }

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
};

class TreePage : public CPropertyPage {
public:
    explicit TreePage(const std::string& title);
    BOOL OnInitDialog() override;
    // 0 loaded (or nothing to show), 1 cannot be opened, 2 empty, 3 no memory.
    int LoadFile(const std::string& path);

private:
    std::string m_path;
};

class OutputPage : public CPropertyPage {
public:
    OutputPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    void FillUnits(std::vector<std::shared_ptr<sentinel::IOutputUnit>> units) { m_units = std::move(units); }
    void SetBurstOptions(bool offered) { m_burstsOffered = offered; deburst = offered; deramp = false; }
    void SetBoxes(bool showBursts, bool showRecalculate, bool recalculateEnabled) {
        m_showBursts = showBursts;
        m_showRecalc = showRecalculate;
        m_recalcEnabled = recalculateEnabled;
    }
    void StoreStates();
    bool deburst = false, deramp = false, recalculate = false;

private:
    std::vector<std::shared_ptr<sentinel::IOutputUnit>> m_units;
    bool m_burstsOffered = false, m_showBursts = true, m_showRecalc = false, m_recalcEnabled = true;
};

// The pages outlive the sheet's own clean-up, which still reaches them.
struct SheetPages {
    std::unique_ptr<MainPage> m_main;
    std::unique_ptr<TablePage> m_table;
    std::vector<std::unique_ptr<TreePage>> m_trees;
    std::unique_ptr<OutputPage> m_output;
};

// The modal sheet; the test hook runs once the sheet is initialised (it must end it).
class ImportSheet : private SheetPages, public CPropertySheet {
public:
    ImportSheet(sentinel::SentinelProduct& product, const SheetOptions& options);
    explicit ImportSheet(sentinel::SentinelProduct& product) : ImportSheet(product, SentinelSheet(product)) {}
    ~ImportSheet() override;
    BOOL OnInitDialog() override;
    SheetChoice Run();
    MainPage& Main() { return *m_main; }
    OutputPage& Output() { return *m_output; }
    static void SetTestHook(std::function<void(ImportSheet&)> hook);

private:
    sentinel::SentinelProduct& m_product;
};

}  // namespace frontb
