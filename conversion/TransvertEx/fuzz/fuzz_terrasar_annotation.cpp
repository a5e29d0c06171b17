// The TerraSAR-X annotation parse of any text, and the sensor-model corners of a complete one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TerraSarGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const terrasar::AnnotationGeometry a = terrasar::ParseGeometry(text);
    if (a.complete && a.ssc) {
        double c[8];
        terrasar::SensorCorners(a.record, c);
    }
    return 0;
}
