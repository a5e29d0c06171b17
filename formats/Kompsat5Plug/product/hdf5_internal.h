#pragma once
// HDF5 helpers behind Hdf5Product.h. Every helper catches the library's exceptions and
// answers false or an empty text.
#include <H5Cpp.h>

#include <string>
#include <vector>

#include "Hdf5Product.h"

namespace h5prod {

struct Product::Impl {
    H5::H5File file;
};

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
