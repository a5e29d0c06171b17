#pragma once
// A product folder of one test: the fixture metadata (written from the HDF5 metadata of the
// real sample, with the element names of ICEYE XML files) beside a link to the sample's HDF5
// file, and helpers to read the tags of an output file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RDPTagFunctions.h"
#include "Samples.h"
#include "TempDir.h"

namespace iceye_test {

inline const std::string kStem = "ICEYE_SLC_54549_20210427T215124_hollow_20x20pixels_fake_0";

inline std::string FixtureXml() {
    return ReadFile(std::string(DARUR_SOURCE_DIR) + "/formats/IceyePlug/tests/data/" + kStem +
                    ".xml");
}

inline std::string SampleH5() {
    return SamplePath("iceye/" + kStem + ".h5");
}

// Writes the metadata (the fixture's, or edited text) and links the sample's HDF5 beside it.
inline std::string MakeProduct(const TempDir& dir, const std::string& xml = FixtureXml(),
                               bool withImage = true) {
    const std::string path = dir.Write(kStem + ".xml", xml);
    if (withImage) {
        std::error_code ec;
        std::filesystem::create_symlink(SampleH5(), dir.File(kStem + ".h5"), ec);
    }
    return path;
}

// Replaces the text of the first <key>...</key> of the metadata.
inline std::string WithValue(std::string xml, const std::string& key, const std::string& value) {
    const std::string open = "<" + key + ">", close = "</" + key + ">";
    const size_t a = xml.find(open);
    if (a == std::string::npos) return xml;
    const size_t b = xml.find(close, a);
    return xml.replace(a + open.size(), b - a - open.size(), value);
}

inline std::string Without(std::string xml, const std::string& key) {
    const std::string open = "<" + key + ">", close = "</" + key + ">";
    const size_t a = xml.find(open);
    if (a == std::string::npos) return xml;
    const size_t b = xml.find(close, a);
    return xml.erase(a, b + close.size() - a);
}

inline std::vector<uint8_t> Tag(const std::string& path, int id, int size) {
    std::vector<uint8_t> b(static_cast<size_t>(size), 0xEE);
    if (!GetTag(path.c_str(), id, size, b.data())) return {};
    return b;
}

template <class T>
T At(const std::vector<uint8_t>& b, size_t offset) {
    T v{};
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

inline std::string TextAt(const std::vector<uint8_t>& b, size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset),
                       strnlen(reinterpret_cast<const char*>(b.data() + offset), size));
}

#define SKIP_WITHOUT_SAMPLE()                                                   \
    do {                                                                        \
        if (!std::filesystem::exists(iceye_test::SampleH5()))                   \
            GTEST_SKIP() << "ICEYE sample missing: " << iceye_test::SampleH5(); \
    } while (0)

}  // namespace iceye_test
