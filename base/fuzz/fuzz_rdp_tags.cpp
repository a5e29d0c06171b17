// Walks arbitrary bytes as an .rdp file: layer chain, both tag-list widths, tag lengths and
// the pixel data tag. Built as a libFuzzer target; with DARUR_FUZZ_STANDALONE defined it is a
// plain program that runs the same walk over the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "RDPFormat.h"
#include "RDPTags.h"

namespace {

void WalkLayer(const RDPByteSource& src, int layer) {
    const int64_t first = i64RDPFindLayerTagList(src, layer);
    if (first < 0) return;
    for (int width : {kRDPEntry64, kRDPEntry32}) {
        const RDPTagWalk walk = RDPWalkTagList(src, first, width);
        for (const RDPTagEntry& e : walk.entries) i64RDPReadTagLength(src, e.data);
        iRDPCountTagsLoose(src, first, width);
    }
    iRDPGetNumTag(src, layer);
    RDPTagMap map;
    if (iRDPReadTagMap(src, layer, map) != 0) return;
    const auto image = map.data.find(kRDPTagImage);
    if (image == map.data.end()) return;
    RDPImageTag tag;
    if (!src.bRead(image->second, tag) || tag.length < 24) return;
    const auto pixel = map.data.find(tag.data_tag);
    if (pixel == map.data.end()) return;
    RDPPixelLayout px;
    if (iRDPReadPixelLayout(src, pixel->second, tag.width, tag.height, tag.type_data, px) != 0)
        return;
    // Touch the first and last byte of the rows the layout promises.
    if (px.stride > 0 && tag.height > 0) {
        uint8_t b;
        src.bRead(px.firstRow, b);
        src.bRead(px.firstRow + px.stride * (int64_t{tag.height} - 1) + px.stride - 1, b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy so that reads past the input are caught by the sanitizer.
    const std::vector<uint8_t> bytes(data, data + size);
    const RDPMemorySource src(bytes);
    iRDPReadVersion(src);
    for (int layer = 0; layer < 3; ++layer) WalkLayer(src, layer);
    return 0;
}

#ifdef DARUR_FUZZ_STANDALONE
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
