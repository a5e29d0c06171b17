// The RADARSAT-1 plug-in on the CEOS frame: its texts, ids and dialog page, and the reader
// that answers the frame for RADARSAT-1 products.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "CeosPlugin.h"
#include "PluginRegistration.h"
#include "RDPFormat.h"
#include "RadarsatClass.h"
#include "RadarsatPlugin.h"
#include "plat/module.h"

namespace {

constexpr unsigned long kRadarsatCaps = 0x14840;

// The shifts work on an unsigned copy, because shifting a negative signed value right would drag
// copies of its sign bit into the result. The bytes of 0x01000000 come out as 1, which is how a
// sequence number stored in the other byte order is recognised.
int32_t swapped(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) |
                                (u << 24));
}

// The first record of a companion file: sequence number 1 (and, for a leader, length 720), in
// either byte order.
bool first_record(const std::string& path, int32_t length) {
    RDPFileSource src(path);
    // Bytes 0 to 3 hold the sequence number and bytes 8 to 11 the record length. The four bytes
    // between them are read along but not judged.
    int32_t head[3];
    if (!src.bIsOpen() || !src.bReadAt(0, head, sizeof head)) return false;
    for (int order = 0; order < 2; ++order) {
        const int32_t seq = order ? swapped(head[0]) : head[0],
                      len = order ? swapped(head[2]) : head[2];
        // Both numbers are judged in the same byte order, so a sequence number that fits in one
        // order and a length that fits only in the other do not pass together. A length argument
        // of 0 leaves the sequence number as the only test.
        if (seq == 1 && (length == 0 || len == length)) return true;
    }
    return false;
}

// The separator stays at the end so that a file name can be appended directly: "a\b\DAT.001" gives
// "a\b\". A bare file name gives an empty folder, and the appended name is then relative to the
// current directory.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Answers each question of the frame with a fresh CRadarsatClass, so no state passes from one call
// to the next and the product type is determined again every time.
class RadarsatReader : public ceosframe::CeosReader {
public:
    int ProductType(const std::string& imagePath) override {
        CRadarsatClass r;
        return r.GetProductType(imagePath.c_str());
    }
    // ScanSAR products take their size from the leader or trailer beside the image.
    bool FileInfo(const std::string& imagePath, ceosframe::CeosFileInfo& info) override {
        CRadarsatClass r;
        const int kind = r.GetProductType(imagePath.c_str());
        if (kind < 0) return false;
        std::string leader, trailer;
        // Only the image path is known here, so the companions are sought under fixed names in its
        // folder. ReadDimensions and Convert work with the paths in the import record instead.
        if (kind == kRsatScn || kind == kRsatScw) {
            leader = folder_of(imagePath) + "LEA_01.001";
            trailer = folder_of(imagePath) + "TRA_01.001";
        }
        if (r.ReadFileParameters(imagePath.c_str(), leader.c_str(), trailer.c_str(), kind) != 1)
            return false;
        info.pixelType = r.m_pixelType;
        info.width = r.m_samples;
        info.height = r.m_lines;
        info.pixelSize = r.m_bytesPerPixel;
        info.linePrefix = kRsatPrefixLength;
        // The first line's data follow the file descriptor and that line's own prefix. Later lines
        // each start with a prefix again, which linePrefix accounts for.
        info.dataOffset = kRsatDescriptorLength + kRsatPrefixLength;
        return true;
    }
    bool TestLeader(const std::string& path) override { return first_record(path, 720); }
    bool TestTrailer(const std::string& path) override { return first_record(path, 0); }
    bool TestVdf(const std::string& path) override { return first_record(path, 0); }
    // The type found in the file only decides whether to go on; the kind handed to
    // ReadFileParameters is the record's m_ProductFlags. Width and height are not touched when
    // false is returned.
    bool ReadDimensions(const CEOSImportStruct& record, int& width, int& height) override {
        CRadarsatClass r;
        if (r.GetProductType(record.m_ImageFile.GetString()) < 0 ||
            r.ReadFileParameters(record.m_ImageFile.GetString(), record.m_LeaderFile.GetString(),
                                 record.m_TrailerFile.GetString(), record.m_ProductFlags) != 1)
            return false;
        width = r.m_samples;
        height = r.m_lines;
        return true;
    }
    void ExplainRefusal(const std::string& imagePath) override {
        CRadarsatClass().ExplainRefusal(imagePath.c_str());
    }
    int Convert(const std::string& imagePath, const ImportRequest& request,
                const CEOSImportStruct& record, void* extra) override {
        // Takes the place of a null extra, so that WriteRadarsatToRDP can take its options by
        // reference. A non-null extra is cast without a check and must point to the struct type
        // that RadarsatPlugin hands to CeosExtraOf.
        static const RadarsatAdditionalImportStruct kNone{};
        const auto* options =
            extra ? static_cast<const RadarsatAdditionalImportStruct*>(extra) : &kNone;
        CRadarsatClass r;
        return r.WriteRadarsatToRDP(imagePath.c_str(), request.outputPath, record, *options,
                                    request.progress);
    }
};

std::unique_ptr<ceosframe::CeosReader> make_reader() {
    return std::make_unique<RadarsatReader>();
}

// The texts are given as string ids, not as strings. RadarsatPlugin calls this once, when its
// static object is built.
ceosframe::CeosFamily family() {
    ceosframe::CeosFamily f;
    f.module = plat::ThisModule();
    f.texts.formatName = kRsatStrName;
    f.texts.caption = kRsatStrCaption;
    f.texts.busy = kRsatStrBusy;
    f.texts.importFailed = kRsatStrCreate;
    f.texts.badFiles = kRsatStrFileNames;
    f.texts.badLeader = kRsatStrLeader;
    f.texts.badTrailer = kRsatStrTrailer;
    f.texts.badVdf = kRsatStrVdf;
    f.texts.thirdTab = kRsatStrFeatures;
    f.caps = kRadarsatCaps;
    f.ext = "001";
    f.dialogKind = 1;
    f.pictureId = kRsatStrBitmap;
    f.checks = ceosframe::kCheckLeader | ceosframe::kCheckTrailer | ceosframe::kCheckVdf |
               ceosframe::kCheckSize;
    return f;
}

}  // namespace

ceosframe::CeosPlugin& RadarsatPlugin() {
    // Being local to the function, the object is built on the first call. The registration below
    // can therefore reach it during static initialisation, whatever order other source files are
    // initialised in.
    static ceosframe::CeosPlugin p(
        family(), make_reader, ceosframe::CallbacksOf<&RadarsatPlugin>(),
        std::make_unique<ceosframe::CeosExtraOf<RadarsatAdditionalImportStruct>>());
    return p;
}

namespace {
const plugframe::Registration<&RadarsatPlugin> kRegistration("Radarsat1Plug.dll");
}  // namespace
