// Opens arbitrary bytes as a dBASE table, mapped and as a read-write file, and walks every
// record and field. Built as a libFuzzer target; with DARUR_FUZZ_STANDALONE defined it is a
// plain program over the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "DBFRead.h"

namespace {

const std::string& InputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("fuzz_dbf_read_" + std::to_string(std::random_device{}()) + ".dbf"))
            .string();
    return path;
}

void Walk(CDBFRead& t, int mapped) {
    const int fields = t.GetNumFields();
    volatile unsigned sum = 0;
    int guard = 0;
    do {
        for (int f = 0; f < fields; ++f) {
            sum = sum + static_cast<unsigned>(t.GetStringItem(f).GetLength());
            sum = sum + static_cast<unsigned>(t.GetIntItem(f));
            char name[12];
            t.GetFieldName(f, name, sizeof name);
            if (mapped) {
                for (int r = 0; r < t.GetNumRecords() && r < 64; ++r) {
                    const auto* p = static_cast<const unsigned char*>(t.GetRecordData(r, f));
                    if (p) sum = sum + p[t.GetFieldLength(f) ? t.GetFieldLength(f) - 1 : 0];
                }
            }
        }
    } while (t.MoveNext() && ++guard < 4096);
    t.MoveBeg();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (int mapped : {1, 0}) {
        CDBFRead t;
        if (t.Open(path.c_str(), mapped)) Walk(t, mapped);
        if (!mapped && t.IsOpen()) {
            t.SetStringItem("fuzz", 0);
            t.AddRow();
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}

#ifdef DARUR_FUZZ_STANDALONE
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
