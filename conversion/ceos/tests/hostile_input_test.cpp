// Every truncation and a set of corrupted headers of a real leader through the walk, the
// whole-record readers and the geometry readers: reads stay inside the file.
#include <gtest/gtest.h>

#include <span>

#include "BaseBinaryFile.h"
#include "CeosFormats.h"
#include "RDPFormat.h"
#include "TempDir.h"
#include "ceos_fixture.h"

TEST(HostileInput, TruncatedAndCorruptedLeaders) {
    CEOS_SAMPLE(leader, kErsDir + "LEA_01.001");
    const std::string bytes = ReadAll(leader);
    size_t last = 0;
    for (size_t n = 0; n <= bytes.size(); n += (n < 800 ? 1 : 97)) {
        RDPMemorySource src(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), n));
        const auto index = BuildLeaderIndex(src, n);
        uint64_t end = 0;
        for (const auto& e : index) end += e.length;
        EXPECT_LE(end, n);
        EXPECT_GE(index.size(), last > 0 && n >= bytes.size() ? last : 0u);
        last = index.size();
        for (int k = 0; k < kCeosWholeRecordCount; ++k) {
            const CeosWholeRecord& r = CeosWholeRecords(false)[k];
            std::vector<unsigned char> rec(static_cast<size_t>(r.size));
            ReadWholeRecord(src, static_cast<int64_t>(n) - 100, r, rec.data());
            EXPECT_EQ(At<int32_t>(rec, 0), r.size);
        }
    }
    // Corrupted record lengths: huge, zero, below the header, pointing past the end.
    TempDir dir;
    for (uint32_t bad : {0xFFFFFFFFu, 0u, 11u, 100000u, 721u}) {
        std::string b = bytes;
        for (int k = 0; k < 4; ++k) b[720 + 8 + k] = static_cast<char>((bad >> (24 - 8 * k)) & 255);
        const std::string lea = dir.Write("lea", b);
        const std::string rdp = dir.File("h.rdp");
        ASSERT_TRUE(MakeRaster(rdp, 3, 3));
        BaseBinaryFile f;
        f.m_Lines = 3;
        f.m_Pixels = 3;
        f.m_SubsetWidth = 3;
        f.m_SubsetHeight = 3;
        f.ReadCommonInfo(rdp.c_str(), lea.c_str());
        f.ReadERSGeo(rdp.c_str(), lea.c_str(), b.size(), nullptr);
        f.ReadRadarSatKepleria(rdp.c_str(), lea.c_str(), b.size(), nullptr);
        f.ReadXSARKepleria(rdp.c_str(), lea.c_str(), b.size(), nullptr);
        f.ReadAllCEOSParametersRadarSat(rdp.c_str(), lea.c_str(), b.size(), nullptr);
        EXPECT_EQ(f.ReadGeocodData(rdp.c_str(), nullptr), 0);
        EXPECT_FALSE(Tag(rdp, 311).empty()) << bad;  // the first record is still whole
    }
    // A leader size larger than the file: the walk stops at the end of the data.
    RDPMemorySource src(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(BuildLeaderIndex(src, bytes.size() * 10).size(), 5u);
}

TEST(HostileInput, ProbeOfRandomDescriptors) {
    TempDir dir;
    std::string d = Record(1, 192, 720);
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        for (size_t k = 12; k < d.size(); ++k) {
            seed = seed * 1103515245u + 12345u;
            const char set[] = " 0123456789-+.eAL";
            d[k] = set[(seed >> 16) % (sizeof set - 1)];
        }
        const std::string path = dir.Write("img", d);
        int type = 0, w = 0, lines = 0, bpg = 0, rec = 0, header = 0;
        int64_t offset = 0;
        for (int kind : {1, 2, 4, 5, 6}) {
            if (ReadCEOSFile(path.c_str(), kind, &type, &w, &lines, &bpg, &rec, &offset, &header,
                             nullptr, nullptr)) {
                EXPECT_GT(w, 0);
                EXPECT_GT(lines, 0);
                EXPECT_LE(static_cast<int64_t>(w) * bpg, rec);
            }
        }
    }
}
