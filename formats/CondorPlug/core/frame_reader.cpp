// The Condor reader behind the CEOS plug-in frame.
#include "CondorFrameReader.h"

#include "CeosPlugin.h"

// Adapts the reader to the interface of the plug-in frame. Each call builds a fresh CCondorClass
// from the stored variant, so nothing read for one request carries over to the next, and the
// variant alone decides which products are accepted. CondorFamily gives the frame the fixed
// properties of this family.
int CondorFrameReader::ProductType(const std::string& imagePath) {
    CCondorClass c(m_variant);
    return c.GetProductType(imagePath.c_str());
}

bool CondorFrameReader::FileInfo(const std::string& imagePath, ceosframe::CeosFileInfo& info) {
    CCondorClass c(m_variant);
    const int type = c.GetProductType(imagePath.c_str());
    // Empty companion paths: this information must be available for an image without its leader or
    // trailer.
    if (type < 0 || !c.ReadFileDimentions(imagePath.c_str(), nullptr, "", "", type)) return false;
    info.pixelType = c.GetType();
    info.width = c.GetWidth();
    info.height = c.GetHeight();
    info.pixelSize = c.GetPixelSize();
    info.linePrefix = kCondorPrefixLength;
    // Points at the first sample of the first line, past the file descriptor and that line's
    // prefix.
    info.dataOffset = kCondorDescriptorLength + kCondorPrefixLength;
    return true;
}

bool CondorFrameReader::TestLeader(const std::string& path) {
    return CCondorClass(m_variant).TestLeaderFile(path.c_str()) != 0;
}
bool CondorFrameReader::TestTrailer(const std::string& path) {
    return CCondorClass(m_variant).TestTrailerFile(path.c_str()) != 0;
}
bool CondorFrameReader::TestVdf(const std::string& path) {
    return CCondorClass(m_variant).TestVdfFile(path.c_str()) != 0;
}

bool CondorFrameReader::ReadDimensions(const CEOSImportStruct& record, int& width, int& height) {
    CCondorClass c(m_variant);
    if (!c.ReadFileDimentions(record.m_ImageFile, nullptr, record.m_LeaderFile,
                              record.m_TrailerFile, record.m_ProductFlags))
        return false;
    width = c.GetWidth();
    height = c.GetHeight();
    return width > 0 && height > 0;
}

// Three results: 1 for a finished conversion, -1 for a failure that has already been reported, and
// 0 when there is no output path or the image is of another kind.
int CondorFrameReader::Convert(const std::string& imagePath, const ImportRequest& request,
                               const CEOSImportStruct& record, void* extra) {
    // Past an output path and an image of the family, each failure of the conversion shows
    // its own message naming the cause, so the frame adds no "Unable create output file !".
    if (!request.outputPath || !*request.outputPath || ProductType(imagePath) < 0) return 0;
    CCondorClass c(m_variant);
    // Zeroed, so a request without extra data converts with defaults.
    CondorAdditionalImportStruct more{};
    if (extra) more = *static_cast<CondorAdditionalImportStruct*>(extra);
    return c.WriteCondorToRDP(imagePath.c_str(), nullptr, request.outputPath, request.view,
                              record, more, request.progress)
               ? 1
               : -1;
}

void CondorFrameReader::SceneGeoReference(const std::string& imagePath, void* request,
                                          int64_t param) {
    CCondorClass c(m_variant);
    // The frame carries a pointer in the integer param; it is turned back here, so it must be
    // valid for the call.
    c.GetGeoCord(imagePath.c_str(), request, reinterpret_cast<void*>(static_cast<intptr_t>(param)));
}

ceosframe::CeosFamily CondorFamily() {
    ceosframe::CeosFamily f;
    f.caps = 0x55840;
    f.ext = "001";
    f.dialogKind = 6;
    f.checks = ceosframe::kCheckLeader | ceosframe::kCheckTrailer | ceosframe::kCheckVdf |
               ceosframe::kCheckSize;
    f.inPlace = true;
    f.stretchModes = true;
    return f;
}
