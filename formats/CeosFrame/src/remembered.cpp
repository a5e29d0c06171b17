// The remembered records of a CEOS plug-in: clearing them and preparing them for a product.
#include <string>

#include "CeosPlugin.h"
#include "plat/files.h"

namespace ceosframe {

namespace {

// An empty path becomes the family's file beside the image; a path naming no file is emptied.
void FindCompanion(CString& path, const std::string& folder, const char* name) {
    if (!name) return;
    if (path.IsEmpty()) path = plat::JoinPath(folder, name).c_str();
    if (!plat::FileExists(path.GetString())) path = "";
}

}  // namespace

void CeosPlugin::ClearLocked() {
    ResetCEOSImportStruct(m_record);
    if (m_extra) m_extra->Reset();
}

void CeosPlugin::PrepareLocked(const std::string& path, int productType) {
    if (path != m_record.m_ImageFile.GetString()) ClearLocked();
    m_record.m_ImageFile = path.c_str();
    const std::string folder = plat::PathFolder(path);
    FindCompanion(m_record.m_LeaderFile, folder, m_family.leaderName);
    FindCompanion(m_record.m_TrailerFile, folder, m_family.trailerName);
    FindCompanion(m_record.m_VdfFile, folder, m_family.vdfName);
    m_record.m_ProductFlags = productType;
    m_record.m_PictureId = m_family.pictureId;
    const unsigned checks = m_family.checks;
    m_record.m_CheckLeader = checks & kCheckLeader ? m_callbacks.leader : nullptr;
    m_record.m_CheckTrailer = checks & kCheckTrailer ? m_callbacks.trailer : nullptr;
    m_record.m_CheckVdf = checks & kCheckVdf ? m_callbacks.vdf : nullptr;
    m_record.m_CheckNull = checks & kCheckNull ? m_callbacks.null : nullptr;
    m_record.m_ReadSize = checks & kCheckSize ? m_callbacks.size : nullptr;
}

}  // namespace ceosframe
