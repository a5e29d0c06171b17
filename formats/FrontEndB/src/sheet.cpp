// The import sheet built from a product description, run modally, and the user's choice.
#include "ImportPagesB.h"
#include "ResourceStrings.h"
#include "plat/module.h"

namespace {

std::string Str(int id) {
    return static_cast<const char*>(GetResourceString(plat::ThisModule(), id));
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

SheetOptions SentinelSheet(const sentinel::SentinelProduct& product) {
    SheetOptions o;
    o.caption.clear();  // the sheet's own, in the user's language
    // IW products are merged over whole swaths: no subset for them.
    o.subsetAllowed = product.mode != "IW";
    o.burstsOffered = IsIwSlc(product);
    return o;
}

SheetChoice RunImportSheet(sentinel::SentinelProduct& product, const SheetOptions& options) {
    using namespace frontb;
    SheetPageListB pages;

    auto* main = new Dlg_prop_main(product.pass, product.width, product.height);
    pages.push_back({Str(IDS_MAIN).c_str(), main});
    main->Create();
    main->SetFileName(product.manifestPath);
    if (!options.subsetAllowed) main->DisableSubset();
    if (!product.preview.empty())
        main->Preview().SetPicture(product.preview, product.previewWidth, product.previewHeight);
    main->UpdateData(FALSE);

    auto* table = new CPropList();
    pages.push_back({Str(IDS_TABLE).c_str(), table});
    table->Create();
    for (const auto& [name, value] : product.parameters) table->AddRow(name.c_str(), value.c_str());

    for (const auto& [title, path] : product.xmlPages) {
        auto* tree = new CDlgTreeXML();
        pages.push_back({(title.empty() ? FileNameOf(path) : title).c_str(), tree});
        tree->Create();
        tree->LoadFile(path);
    }

    auto* output = new Dlg_prop_out();
    pages.push_back({Str(IDS_OUTPUT).c_str(), output});
    output->SetXmlFile(product.manifestPath);
    output->ShowBurstBoxes(options.showBurstBoxes);
    output->ShowRecalculate(options.showRecalculate);
    output->Create();
    if (options.showBurstBoxes) output->SetBurstOptions(options.burstsOffered);
    if (options.showRecalculate && !options.recalculateEnabled) output->DisableRecalculate();

    // The sheet owns the pages from here on.
    CPropertyDlg sheet(pages, nullptr, options.caption.empty() ? nullptr : options.caption.c_str());
    output->FillUnits(product.units);
    SheetChoice c;
    // The output page stores the unit states as its window goes with the sheet's.
    if (sheet.DoModal() != IDOK) return c;
    c.ok = true;
    int x = 0, y = 0, w = 0, h = 0;
    main->GetSubset(x, y, w, h);
    c.subset = {x, y, w, h};
    c.deburst = output->deburst;
    c.deramp = output->deramp;
    c.recalculateCorners = output->recalculate;
    return c;
}

SheetChoice RunImportSheet(sentinel::SentinelProduct& product) {
    return RunImportSheet(product, SentinelSheet(product));
}
