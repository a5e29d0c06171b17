#pragma once
// The KOMPSAT-5 importer: the HDF5 product layout with this mission's texts and resource ids.
#include "Hdf5Product.h"

namespace kompsat5 {

constexpr int kIdNameExtList = 27207;
constexpr int kIdFormatTable = 27209;
constexpr int kIdTreeTitle = 27210;
constexpr int kIdProgressText = 27231;

const h5prod::Variant& ProductVariant();

}  // namespace kompsat5

#include "FrontEnd.h"

namespace kompsat5 {
const FrontEndIds& Ids();
// The reader of a product for front end A; empty when the file is not HDF5.
std::shared_ptr<IFormat> CreateFormat(const std::string& path);
FamilyPlugin& Plugin();
}  // namespace kompsat5
