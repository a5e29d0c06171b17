// Reads arbitrary bytes as the HDF5 image of an ICEYE SLC product: the sample type and the
// extent of the "s_i" and "s_q" sets, then a window of at most 64 x 64 samples, and the same
// window moved past the sets' right and bottom edges, which must be refused. The sets are
// read in reader processes; a fault of the HDF5 library itself only refuses the file, any
// other fault of a reader stops the target (hdf5_reader_watch.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "IceyeImage.h"
#include "MemoryMapRDP.h"
#include "fuzz_input_file.h"
#include "hdf5_reader_watch.h"

namespace {
void Read(const std::string& path) {
    volatile int type = iceye::SlcSampleType(path);
    (void)type;
    int64_t width = 0, height = 0;
    if (!iceye::SlcExtent(path, width, height)) return;
    const iceye::Window inside{0, 0, std::min<int64_t>(width, 64), std::min<int64_t>(height, 64)};
    CMemoryMapRDP image;
    const int rc = iceye::ReadSlcWindow(path, inside, image, nullptr);
    if (rc == iceye::kSlcOutside) __builtin_trap();  // the window lies inside the extent
    if (rc == iceye::kSlcOk && (image.i64GetW() != inside.width || image.i64GetH() != inside.height))
        __builtin_trap();
    const iceye::Window past{width - inside.width + 1, height - inside.height + 1, inside.width,
                             inside.height};
    CMemoryMapRDP none;
    if (iceye::ReadSlcWindow(path, past, none, nullptr) == iceye::kSlcOk) __builtin_trap();
}

// The readers' scratch, removed when the process ends.
const struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("fuzz_iceye_slc_" + std::to_string(std::random_device{}()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
} g_scratch;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hdf5probe::WatchReaders(g_scratch.path.string(),
                            [](void (*started)(), void (*finished)(), void (*ended)(int, int)) {
                                iceye::ObserveSlcReaders(
                                    {started, finished, ended, hdf5probe::kReaderStallMs});
                            });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Read(FuzzInputFile(data, size));
    return 0;
}
