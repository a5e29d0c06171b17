#include "CosmoFormat.h"

namespace cosmo {

const h5prod::Variant& ProductVariant() {
    static const h5prod::Variant v{"Cosmo SkyMed", kIdProgressText,
                                   "Export COSMOSkyMed dataset to RDP", true, true};
    return v;
}

}  // namespace cosmo
