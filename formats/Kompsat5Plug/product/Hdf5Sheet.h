#pragma once
// The reader of an HDF5 product behind front end A: size and type, the format table, the
// "HDF5 tree" page, the quick-look preview and one output unit per layer dataset. A unit's
// failure is shown as a message (printed by a console program) and leaves no file.
#include <memory>
#include <string>

#include "FrontEnd.h"
#include "Hdf5Product.h"

class Dlg_prop_tree;

namespace h5prod {

// What a plug-in adds to the product code: its resource ids, its texts and its caption for
// messages.
struct SheetVariant {
    const Variant* product;
    const FrontEndIds* ids;
    const char* caption;
};

class Format : public IFormat {
public:
    Format(std::shared_ptr<Product> product, const SheetVariant& v);
    ~Format() override;
    int GetWidth() override;
    int GetHeight() override;
    int GetDataType() override;  // 14: the units work out each output's own type
    void FillSheet(SheetPageList& pages, OutputUnitList& units, const char* output) override;
    bool GetPreview(std::vector<unsigned char>& pixels, int& width, int& height,
                    CMeterInfoBase* progress) override;

private:
    std::shared_ptr<Product> m_product;
    SheetVariant m_variant;
    std::unique_ptr<Dlg_prop_tree> m_tree;
};

class Output_unit : public Output_unit_simple {
public:
    Output_unit(std::shared_ptr<Product> product, UnitRecipe recipe, const SheetVariant& v);
    void Convert(const Subset* window, CMeterInfoBase* progress) override;
    // The last conversion's result.
    const ConvertResult& Result() const { return m_result; }

private:
    std::shared_ptr<Product> m_product;
    UnitRecipe m_recipe;
    SheetVariant m_variant;
    ConvertResult m_result;
};

// The reader of a file, empty when it is not HDF5.
std::shared_ptr<IFormat> CreateFormat(const std::string& path, const SheetVariant& v);

}  // namespace h5prod
