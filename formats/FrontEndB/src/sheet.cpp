#include "ImportPagesB.h"
#include "ResourceStrings.h"
#include "plat/module.h"

namespace frontb {

namespace {
std::function<void(ImportSheet&)>& Hook() {
    static std::function<void(ImportSheet&)> hook;
    return hook;
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
}  // namespace

void ImportSheet::SetTestHook(std::function<void(ImportSheet&)> hook) { Hook() = std::move(hook); }

ImportSheet::ImportSheet(sentinel::SentinelProduct& product, const SheetOptions& options)
    : CPropertySheet(options.caption.c_str()), m_product(product) {
    m_main = std::make_unique<MainPage>(product.pass, product.width, product.height);
    m_main->SetFileName(product.manifestPath);
    m_main->SetSubsetAllowed(options.subsetAllowed);
    if (!product.preview.empty())
        m_main->SetPreview(product.preview, product.previewWidth, product.previewHeight);
    AddPage(m_main.get());
    m_table = std::make_unique<TablePage>();
    for (const auto& [name, value] : product.parameters) m_table->AddRow(name, value);
    AddPage(m_table.get());
    for (const auto& [title, path] : product.xmlPages) {
        auto page = std::make_unique<TreePage>(title.empty() ? FileNameOf(path) : title);
        page->LoadFile(path);
        AddPage(page.get());
        m_trees.push_back(std::move(page));
    }
    m_output = std::make_unique<OutputPage>();
    m_output->FillUnits(product.units);
    m_output->SetBurstOptions(options.burstsOffered);
    m_output->SetBoxes(options.showBurstBoxes, options.showRecalculate, options.recalculateEnabled);
    AddPage(m_output.get());
}

ImportSheet::~ImportSheet() = default;

BOOL ImportSheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    if (Hook()) {
        // After the first page is shown.
        PostMessage(WM_USER + 0x7A1);
        OnMessage(WM_USER + 0x7A1, [this](WPARAM, LPARAM) -> LRESULT {
            Hook()(*this);
            return 0;
        });
    }
    return TRUE;
}

SheetChoice ImportSheet::Run() {
    SheetChoice c;
    const INT_PTR r = DoModal();  // the output page stores the unit states as it closes
    if (r != IDOK) return c;
    c.ok = true;
    c.subset = m_main->GetSubset();
    c.deburst = m_output->deburst;
    c.deramp = m_output->deramp;
    c.recalculateCorners = m_output->recalculate;
    return c;
}

}  // namespace frontb

SheetOptions SentinelSheet(const sentinel::SentinelProduct& product) {
    SheetOptions o;
    // IW products are merged over whole swaths: no subset for them.
    o.subsetAllowed = product.mode != "IW";
    o.burstsOffered = IsIwSlc(product);
    return o;
}

SheetChoice RunImportSheet(sentinel::SentinelProduct& product, const SheetOptions& options) {
    frontb::ImportSheet sheet(product, options);
    return sheet.Run();
}

SheetChoice RunImportSheet(sentinel::SentinelProduct& product) {
    frontb::ImportSheet sheet(product);
    return sheet.Run();
}
