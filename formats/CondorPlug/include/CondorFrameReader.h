#pragma once
// The Condor reader as the CEOS plug-in frame uses it: one CCondorClass of the plug-in's
// variant per operation.
#include <memory>

#include "CeosPlugin.h"
#include "CeosReader.h"
#include "CondorClass.h"

class CondorFrameReader : public ceosframe::CeosReader {
public:
    explicit CondorFrameReader(const CondorVariant& variant) : m_variant(variant) {}

    int ProductType(const std::string& imagePath) override;
    bool FileInfo(const std::string& imagePath, ceosframe::CeosFileInfo& info) override;
    bool TestLeader(const std::string& path) override;
    bool TestTrailer(const std::string& path) override;
    bool TestVdf(const std::string& path) override;
    bool ReadDimensions(const CEOSImportStruct& record, int& width, int& height) override;
    int Convert(const std::string& imagePath, const ImportRequest& request,
                const CEOSImportStruct& record, void* extra) override;
    void SceneGeoReference(const std::string& imagePath, void* request, int64_t param) override;

private:
    const CondorVariant& m_variant;
};

// The frame's family values shared by both Condor plug-ins (capability, kind 6, checks,
// in-place reading, stretch modes); each sets its module, texts and picture.
ceosframe::CeosFamily CondorFamily();
