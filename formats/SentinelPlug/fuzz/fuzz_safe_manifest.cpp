// Arbitrary bytes as a SAFE manifest and as an annotation: pairing, pixel type, the burst
// plan and the deramping terms must stay within what the text gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SafeManifest.h"
#include "Tops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = sentinel::ParseXmlText(text);
    if (!doc) return 0;
    sentinel::ReadSafeManifestFrom(*doc, "fuzz/manifest.safe");
    sentinel::ManifestFileEntry e;
    e.annotation = std::shared_ptr<BXMLElement>(doc.release());
    e.GetPixelType();
    sentinel::DeburstPlan plan;
    sentinel::PlanDeburstFrom(e, 0, 1 << 16, plan);
    sentinel::DerampInput in;
    if (sentinel::ReadDerampInput(e, in) && int64_t(in.samples) * in.bursts < (1 << 22)) {
        sentinel::CDerampingInfo d;
        if (d.Build(in)) d.Phase(in.linesPerBurst * in.bursts - 1, in.samples - 1);
    }
    return 0;
}
