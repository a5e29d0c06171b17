#pragma once
// The COSMO-SkyMed importer: the HDF5 product layout with this mission's texts and resource
// ids; table and tree values as attribute texts.
#include "Hdf5Product.h"

namespace cosmo {

constexpr int kIdNameExtList = 27807;
constexpr int kIdFormatTable = 27809;
constexpr int kIdTreeTitle = 27810;
constexpr int kIdProgressText = 27832;

const h5prod::Variant& ProductVariant();

}  // namespace cosmo

#include "FrontEnd.h"

namespace cosmo {
const FrontEndIds& Ids();
std::shared_ptr<IFormat> CreateFormat(const std::string& path);
FamilyPlugin& Plugin();
}  // namespace cosmo
