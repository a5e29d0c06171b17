#include <gtest/gtest.h>

#include <H5Cpp.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "FifoGuard.h"
#include "IceyeImage.h"
#include "IceyeUnit.h"
#include "MemoryMapRDP.h"
#include "RecordingMeter.h"
#include "product_fixture.h"

using namespace iceye;
using namespace iceye_test;

namespace {

// Writes s_i and s_q of the given shapes (rows, columns; rank 1 when columns is 0).
template <class T>
void WriteSets(const std::string& path, const H5::PredType& type, hsize_t rows, hsize_t cols,
               hsize_t qRows, hsize_t qCols, T base) {
    H5::H5File f(path, H5F_ACC_TRUNC);
    auto write = [&](const char* name, hsize_t r, hsize_t c, T offset) {
        const hsize_t dims[2] = {r, c};
        H5::DataSpace space(c ? 2 : 1, dims);
        H5::DataSet set = f.createDataSet(name, type, space);
        std::vector<T> v(static_cast<size_t>(r * (c ? c : 1)));
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(offset + static_cast<T>(i));
        set.write(v.data(), type);
    };
    write("s_i", rows, cols, base);
    write("s_q", qRows, qCols, static_cast<T>(-base));
}

class Hdf5 : public ::testing::Test {
protected:
    std::string Product(int width, int height) {
        std::string xml = WithValue(FixtureXml(), "number_of_range_samples", std::to_string(width));
        xml = WithValue(xml, "number_of_azimuth_samples", std::to_string(height));
        return dir.Write("p.xml", xml);
    }
    std::string Convert(const std::string& kind) {
        const MetadataDocument doc = LoadMetadataDocument(dir.File("p.xml"));
        const std::string out = dir.File(kind + ".rdp");
        Output_unit unit(kind, 1, out, kind, doc);
        RecordingMeter meter;
        const Subset whole{};
        unit.Convert(&whole, &meter);
        return out;
    }
    TempDir dir;
};

TEST_F(Hdf5, SixteenBitSetsGiveComplexIntegersAndTheirDecibels) {
    H5::Exception::dontPrint();
    Product(4, 3);
    WriteSets<int16_t>(dir.File("p.h5"), H5::PredType::NATIVE_INT16, 3, 4, 3, 4, 10);
    EXPECT_EQ(SlcSampleType(dir.File("p.h5")), 14);
    const std::string image = Convert("image"), beta = Convert("beta");
    CMemoryMapRDP m, b;
    ASSERT_EQ(m.iRDPOpenAndLoad(image.c_str()), 0);
    ASSERT_EQ(m.iGetType(), 14);
    const auto* row = static_cast<const int16_t*>(m.pGetRow(2));
    EXPECT_EQ(row[2 * 1], 10 + 9);  // s_i at (2, 1)
    EXPECT_EQ(row[2 * 1 + 1], -10 + 9);
    ASSERT_EQ(b.iRDPOpenAndLoad(beta.c_str()), 0);
    const double k = 6.5880951177055681e-07;
    EXPECT_NEAR(static_cast<const float*>(b.pGetRow(2))[1], 10 * std::log10((19.0 * 19 + 1) * k),
                1e-4);
}

TEST_F(Hdf5, SetsOfOtherShapesOrNoHdf5AtAllAreRefused) {
    H5::Exception::dontPrint();
    Product(4, 3);
    struct Case {
        hsize_t r, c, qr, qc;
    };
    const Case cases[] = {{3, 4, 3, 5}, {3, 0, 3, 0}, {2, 4, 2, 4}};
    for (const auto& c : cases) {
        WriteSets<float>(dir.File("p.h5"), H5::PredType::NATIVE_FLOAT, c.r, c.c, c.qr, c.qc, 1.0f);
        EXPECT_FALSE(std::filesystem::exists(Convert("image"))) << c.r << "x" << c.c;
    }
    for (const std::string& bytes :
         {std::string(), std::string("\x89HDF\r\n\x1a\n", 8), std::string(4096, 'x')}) {
        dir.Write("p.h5", bytes);
        EXPECT_FALSE(std::filesystem::exists(Convert("image")));
        EXPECT_EQ(SlcSampleType(dir.File("p.h5")), 0);
    }
    std::filesystem::remove(dir.File("p.h5"));
    EXPECT_FALSE(std::filesystem::exists(Convert("image")));
    Window w{0, 0, 1, 1};
    CMemoryMapRDP out;
    EXPECT_EQ(ReadSlcWindow(dir.File("p.h5"), w, out, nullptr), kSlcNoFile);
}

// Integers of a size no sample has, in either set: a damaged file can declare elements of
// gigabytes, which the library would convert through a buffer of that size per sample.
TEST_F(Hdf5, SetsOfElementsLargerThanEightBytesAreRefused) {
    H5::Exception::dontPrint();
    Product(4, 3);
    for (const size_t iBytes : {size_t(2), size_t(16)}) {
        const size_t qBytes = iBytes == 2 ? 4096 : 2;
        {
            H5::H5File f(dir.File("p.h5"), H5F_ACC_TRUNC);
            const hsize_t dims[2] = {3, 4};
            const H5::DataSpace space(2, dims);
            for (const auto& [name, bytes] : {std::pair{"s_i", iBytes}, std::pair{"s_q", qBytes}}) {
                H5::IntType type(H5::PredType::STD_I16LE);
                type.setSize(bytes);
                f.createDataSet(name, type, space);
            }
        }
        EXPECT_EQ(SlcSampleType(dir.File("p.h5")), 0) << iBytes << " and " << qBytes;
        CMemoryMapRDP out;
        EXPECT_EQ(ReadSlcWindow(dir.File("p.h5"), Window{0, 0, 4, 3}, out, nullptr), kSlcBadSets);
        EXPECT_FALSE(std::filesystem::exists(Convert("image")));
    }
}

// A FIFO (or a device) named as the sets' file is refused at once: no reading waits for a
// writer, and no conversion leaves a file.
TEST_F(Hdf5, AFifoOrDeviceForTheSetsIsRefusedWithoutWaiting) {
    H5::Exception::dontPrint();
    Product(4, 3);
    const std::string fifo = dir.File("p.h5");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        int64_t w = 0, h = 0;
        EXPECT_TRUE(ReturnsByItself(fifo, [&] { EXPECT_EQ(SlcSampleType(path), 0); }));
        EXPECT_TRUE(ReturnsByItself(fifo, [&] { EXPECT_FALSE(SlcExtent(path, w, h)); }));
        EXPECT_TRUE(ReturnsByItself(fifo, [&] {
            CMemoryMapRDP out;
            EXPECT_NE(ReadSlcWindow(path, Window{0, 0, 4, 3}, out, nullptr), kSlcOk);
        }));
    }
    EXPECT_TRUE(ReturnsByItself(fifo, [&] { EXPECT_FALSE(std::filesystem::exists(Convert("image"))); }));
}

}  // namespace

namespace {
struct ReaderEnds {
    static inline std::vector<std::pair<int, int>> ends;
    static void Ended(int exitCode, int signal) { ends.emplace_back(exitCode, signal); }
    static void Abort() { std::abort(); }
};
}  // namespace

// Every reading of the sets runs in a reader process of its own; one that dies (as the library
// does on some damaged files) refuses the file, and this process reads the next one as before.
TEST_F(Hdf5, TheSetsAreReadInReaderProcessesWhoseFaultsOnlyRefuseTheFile) {
    struct Reset {
        ~Reset() { ObserveSlcReaders({}); }
    } reset;
    const std::string path = dir.File("p.h5");
    WriteSets<float>(path, H5::PredType::NATIVE_FLOAT, 3, 4, 3, 4, 1.0f);
    auto readAll = [&](CMemoryMapRDP& out) {
        int64_t w = 0, h = 0;
        const bool extent = SlcExtent(path, w, h);
        const int rc = ReadSlcWindow(path, Window{1, 1, 2, 2}, out, nullptr);
        return std::tuple{extent, w, h, rc};
    };

    ObserveSlcReaders({nullptr, nullptr, ReaderEnds::Ended, 0});
    ReaderEnds::ends.clear();
    CMemoryMapRDP good;
    EXPECT_EQ(readAll(good), std::tuple(true, int64_t(4), int64_t(3), int(kSlcOk)));
    EXPECT_EQ(ReaderEnds::ends, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    ASSERT_EQ(good.iGetType(), 9);
    const auto* row = static_cast<const float*>(good.pGetRow(1));  // set row 2
    EXPECT_EQ(row[0], 1.0f + 2 * 4 + 1);                           // s_i at (2, 1)
    EXPECT_EQ(row[3], -1.0f + 2 * 4 + 2);                          // s_q at (2, 2)

    ObserveSlcReaders({ReaderEnds::Abort, nullptr, ReaderEnds::Ended, 0});
    ReaderEnds::ends.clear();
    CMemoryMapRDP dead;
    EXPECT_EQ(readAll(dead), std::tuple(false, int64_t(0), int64_t(0), int(kSlcBadSets)));
    EXPECT_EQ(ReaderEnds::ends, (std::vector<std::pair<int, int>>{{-1, SIGABRT}, {-1, SIGABRT}}));
    EXPECT_EQ(dead.i64GetW(), 0);

    ObserveSlcReaders({});
    CMemoryMapRDP again;
    EXPECT_EQ(readAll(again), std::tuple(true, int64_t(4), int64_t(3), int(kSlcOk)));
}

// Windows that reach past the sets, by a little or by an offset that overflows when added, are
// refused before any row is read.
TEST_F(Hdf5, WindowsPastTheSetsAreRefused) {
    const std::string path = dir.File("p.h5");
    WriteSets<int16_t>(path, H5::PredType::NATIVE_INT16, 3, 4, 3, 4, 5);
    const int64_t big = std::numeric_limits<int64_t>::max();
    for (const Window& w : {Window{1, 0, 4, 3}, Window{0, 1, 4, 3}, Window{-1, 0, 2, 2},
                            Window{0, 0, 0, 3}, Window{big, 0, 2, 2}, Window{0, big - 1, 2, 2},
                            Window{2, 2, big, 1}}) {
        SCOPED_TRACE(std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) +
                     "x" + std::to_string(w.height));
        CMemoryMapRDP out;
        EXPECT_EQ(ReadSlcWindow(path, w, out, nullptr), kSlcOutside);
        EXPECT_EQ(out.i64GetW(), 0);
    }
    CMemoryMapRDP whole;
    EXPECT_EQ(ReadSlcWindow(path, Window{0, 0, 4, 3}, whole, nullptr), kSlcOk);
}
