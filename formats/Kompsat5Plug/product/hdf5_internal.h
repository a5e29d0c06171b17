#pragma once
// HDF5 helpers behind Hdf5Product.h. They run only inside a reader process (hdf5_reader.h),
// never in the process that holds the Product. Every helper catches the library's exceptions
// and answers false or an empty text.
#include <H5Cpp.h>

#include <string>
#include <utility>
#include <vector>

#include "Hdf5Product.h"

namespace h5prod {

// The product file open in a reader process, with the readings that Product's methods of the
// same names describe.
struct LocalProduct {
    H5::H5File file;

    // Dimensions of group/dataset (rank 1 to 8); false when it is not there.
    bool DatasetDims(const std::string& group, const std::string& dataset,
                     std::vector<hsize_t>& dims) const;
    bool Preview(std::vector<uint8_t>& pixels, int& width, int& height) const;
    std::vector<std::pair<std::string, std::string>> TableRows(const Variant& v) const;
    int LayerCount() const;
    std::vector<UnitRecipe> Units(const std::string& outputPath) const;
    void FillTree(ITree_item& root, const Variant& v) const;
    bool ReadRows(const std::string& group, const std::string& dataset, Window window,
                  IExport& sink, std::string* error) const;
};

// The dataset of a unit as the conversion needs it.
struct DatasetInfo {
    hsize_t rows = 0, columns = 0;
    int type = 0;
};
// False with the reason when the unit's dataset cannot be converted.
bool Describe(const H5::H5File& file, const UnitRecipe& unit, DatasetInfo& info, std::string& why);
// Writes the metadata tags of an image unit into the finished output at path; tags whose
// attributes are missing are left out and listed in r.skippedTags.
void WriteTags(const H5::H5File& file, const UnitRecipe& unit, const DatasetInfo& info, Window win,
               const std::string& path, const Variant& v, ConvertResult& r);

// Largest element count read from one attribute.
constexpr hsize_t kMaxAttributeElements = hsize_t(1) << 20;

bool OpenGroup(const H5::H5File& file, const std::string& path, H5::Group& out);
bool HasAttribute(const H5::H5Object& object, const std::string& name);
// Numeric attributes through the library's conversion to the native type asked.
bool ReadDouble(const H5::H5Object& object, const std::string& name, double& out);
bool ReadInt32(const H5::H5Object& object, const std::string& name, int32_t& out);
bool ReadDoubles(const H5::H5Object& object, const std::string& name, std::vector<double>& out);
// Text by the rules of the reader: "ARRAY [AxB]" for arrays, the text of a string, the value
// in six significant digits otherwise. Empty when missing or unreadable.
std::string AttributeText(const H5::Attribute& attribute);
bool AttributeText(const H5::H5Object& object, const std::string& name, std::string& out);
// The attribute's stored bytes up to the first zero byte (strings: their text).
std::string AttributeRawBytes(const H5::Attribute& attribute);
// The tree's value text of one attribute: by class ("%f" for integers and floats), or, with
// asText, AttributeText.
std::string TreeValueText(const H5::Attribute& attribute, bool asText);

}  // namespace h5prod
