// Files on which the HDF5 library itself faults, and products read one after another: the
// library's faults end a reader process, never this one, and what one product leaves in the
// library does not reach the next.
#include <gtest/gtest.h>

#include <H5Cpp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Kompsat5Format.h"
#include "NullMeter.h"
#include "TempDir.h"
#include "hdf5_fixture.h"
#include "hdf5_reader.h"

using h5prod::Product;

namespace {

const std::string kCorpus = std::string(DARUR_SOURCE_DIR) + "/formats/Kompsat5Plug/fuzz/corpus/";

struct Tree : h5prod::ITree_item {
    std::vector<std::string>* lines;
    explicit Tree(std::vector<std::string>* l) : lines(l) {}
    std::unique_ptr<ITree_item> AddChild(const std::string& text) override {
        lines->push_back(text);
        return std::make_unique<Tree>(lines);
    }
};

struct Rows : h5prod::IExport {
    int rows = 0;
    bool PutRow(const uint8_t*, int, int) override {
        ++rows;
        return true;
    }
};

// Everything the import reads of a product, in the import's order, as text.
std::string ReadEverything(const std::string& path, const std::string& outputFolder) {
    auto p = Product::Open(path);
    if (!p) return "refused";
    std::string seen = std::to_string(p->Width()) + "x" + std::to_string(p->Height()) + "\n";
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    seen += p->Preview(px, w, h) ? "preview " + std::to_string(w) + "x" + std::to_string(h) + "\n" : "";
    for (const auto& [name, value] : p->TableRows(kompsat5::ProductVariant()))
        seen += name + "=" + value + "\n";
    std::vector<std::string> lines;
    Tree root(&lines);
    p->FillTree(root, kompsat5::ProductVariant());
    for (const std::string& l : lines) seen += l + "\n";
    NullMeter meter;
    for (h5prod::UnitRecipe& u : p->Units(outputFolder + "/out.rdp")) {
        Rows rows;
        uint64_t r = 0, c = 0;
        if (p->Extent(u.layerGroup, u.dataset, r, c) && r > 0 && c > 0)
            p->ReadRows(u.layerGroup, u.dataset, {0, 0, int32_t(std::min<uint64_t>(c, 8)),
                                                  int32_t(std::min<uint64_t>(r, 8))}, rows);
        seen += u.name + " rows " + std::to_string(rows.rows) + "\n";
        const h5prod::ConvertResult result = p->Convert(u, {}, &meter, kompsat5::ProductVariant());
        if (result.status != h5prod::kConvertDone) {
            EXPECT_FALSE(result.message.empty()) << u.name;
            EXPECT_FALSE(std::filesystem::exists(u.file)) << "a failed unit left " << u.file;
        }
        seen += u.name + " status " + std::to_string(result.status) + " " + result.message + "\n";
        std::filesystem::remove(u.file);
    }
    return seen;
}

}  // namespace

// Each of these files makes the installed library dereference a null attribute or read freed
// memory as soon as its attributes are looked up; this process reads them to the end, and a
// second reading answers as the first.
TEST(Hdf5LibraryFaults, FilesOnWhichTheLibraryFaultsAreReadToTheEnd) {
    for (const char* file : {"fuzz_hdf5_product/libhdf5_null_attribute_of_a_layer_dataset",
                             "fuzz_hdf5_product/libhdf5_null_attribute_on_failed_table",
                             "fuzz_hdf5_convert/libhdf5_use_after_free_on_damaged_header"}) {
        SCOPED_TRACE(file);
        const std::string path = kCorpus + file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        TempDir dir;
        const std::string seen = ReadEverything(path, dir.Path().string());
        EXPECT_EQ(ReadEverything(path, dir.Path().string()), seen);
    }
}

// A product read after another answers as it does alone, and no HDF5 file stays open in this
// process while a product is open, or after.
TEST(Hdf5LibraryFaults, AProductReadsTheSameAfterAnother) {
    const std::string first = kCorpus + "fuzz_hdf5_product/CSK_DGM.h5";
    const std::string hostile = kCorpus + "fuzz_hdf5_product/libhdf5_wild_copy_in_attribute_lookup";
    ASSERT_TRUE(std::filesystem::exists(first) && std::filesystem::exists(hostile));
    TempDir dir;
    const std::string alone = ReadEverything(hostile, dir.Path().string());
    const std::string valid = ReadEverything(first, dir.Path().string());
    EXPECT_NE(valid.find("Image layer"), std::string::npos) << valid;
    EXPECT_EQ(ReadEverything(hostile, dir.Path().string()), alone);
    auto p = Product::Open(first);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->TableRows(kompsat5::ProductVariant()).empty());
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE), 0);
}

namespace {
struct ReaderEnds {
    static inline int exitCode = 0, signal = 0, count = 0;
    static void Ended(int code, int sig) {
        exitCode = code;
        signal = sig;
        ++count;
    }
};
}  // namespace

// A reader that stays silent past the set limit (the library spinning on a damaged file) is
// killed and the reading fails; without the limit the same reader answers.
TEST(Hdf5LibraryFaults, ASilentReaderIsKilledAtTheStallLimit) {
    TempDir dir;
    const std::string path = fixture::WriteProduct(dir.File("k5.h5"), {});
    const auto slow = [](h5prod::ReaderCall& c) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        c.answer.U64(7);
    };
    struct Reset {
        ~Reset() { h5prod::ObserveReaders({}); }
    } reset;
    std::string answer;

    h5prod::ObserveReaders({nullptr, nullptr, ReaderEnds::Ended, 0});
    ReaderEnds::count = 0;
    EXPECT_EQ(h5prod::RunReader(path, slow, answer), h5prod::ReaderEnd::kAnswered);
    EXPECT_EQ(ReaderEnds::count, 1);
    EXPECT_EQ(ReaderEnds::exitCode, 0);
    EXPECT_FALSE(answer.empty());

    h5prod::ObserveReaders({nullptr, nullptr, ReaderEnds::Ended, 200});
    ReaderEnds::count = 0;
    EXPECT_EQ(h5prod::RunReader(path, slow, answer), h5prod::ReaderEnd::kFailed);
    EXPECT_EQ(ReaderEnds::count, 1);
    EXPECT_EQ(ReaderEnds::signal, 9);  // SIGKILL
    EXPECT_TRUE(answer.empty());
}
