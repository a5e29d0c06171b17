#pragma once
// The Capella reader behind front end A: the format table, the "JSON tree" page (the JSON
// document, or the SICD XML of a NITF product), the thumbnail preview and the output units.
#include <memory>
#include <string>

#include "CapellaProduct.h"
#include "FrontEnd.h"

class Dlg_prop_tree;

namespace capella {

class Format : public IFormat {
public:
    explicit Format(std::shared_ptr<Product> product);
    ~Format() override;
    int GetWidth() override;
    int GetHeight() override;
    int GetDataType() override;
    void FillSheet(SheetPageList& pages, OutputUnitList& units, const char* output) override;
    bool GetPreview(std::vector<unsigned char>& pixels, int& width, int& height,
                    CMeterInfoBase* progress) override;

private:
    std::shared_ptr<Product> m_product;
    std::unique_ptr<Dlg_prop_tree> m_tree;
};

class Output_unit : public Output_unit_simple {
public:
    Output_unit(UnitRecipe recipe, const CapellaMetadata& metadata);
    void Convert(const Subset* window, CMeterInfoBase* progress) override;
    const ConvertResult& Result() const { return m_result; }
    const std::string& Kind() const { return m_recipe.kind; }

private:
    UnitRecipe m_recipe;
    CapellaMetadata m_metadata;
    ConvertResult m_result;
};

// Empty when the path names no Capella product.
std::shared_ptr<IFormat> CreateFormat(const std::string& path);
FamilyPlugin& Plugin();

}  // namespace capella
