// The event name and both conversions over arbitrary bytes: no fault, the name at most 260 units.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "deploykit/deploykit.h"
#include "dk_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::u16string wide(size / 2, u'\0');
    // Bytes pair up low byte first, so arbitrary input also produces lone surrogates; an odd last
    // byte is left out.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::string back = deploykit::Utf16ToUtf8Escaped(wide);
    (void)deploykit::Utf8ToUtf16Escaped(text);
    // DkEventName refuses empty text by throwing, which is expected here. A single input byte
    // gives a non-empty text but an empty back, hence the separate test.
    try {
        if (deploykit::DkEventName(text).size() > deploykit::kEventNameMax) std::abort();
        if (!back.empty() && deploykit::DkEventName(back).size() > deploykit::kEventNameMax) std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
