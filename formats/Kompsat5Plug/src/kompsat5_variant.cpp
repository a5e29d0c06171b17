#include "Kompsat5Format.h"

namespace kompsat5 {

const h5prod::Variant& ProductVariant() {
    static const h5prod::Variant v{"KOMPSAT-5", kIdProgressText, "Export KOMPSAT5 dataset to RDP",
                                   false, false};
    return v;
}

}  // namespace kompsat5
