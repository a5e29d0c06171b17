// String tables of the SRTM plug-in.
#include "ResourceStrings.h"
#include "SrtmPlugin.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace srtm {

namespace {

const plat::StringEntry kEnglish[] = {
    {kStrName, "SRTM DEM"},
    {kStrWriting, "SRTM DEM to RDP file writing"},
    {kStrCaption, "SRTM DEM Import"},
    {kStrTagError, "Unable write tag in output file !"},
    {kStrBusy, "Import process should be finished first !"},
};

const plat::StringEntry kRussian[] = {
    {kStrName, "SRTM DEM"},
    {kStrWriting, "Запись SRTM DEM в файл RDP"},
    {kStrCaption, "Импорт SRTM DEM"},
    {kStrTagError, "Не удалось записать тег в выходной файл !"},
    {kStrBusy, "Сначала должен завершиться процесс импорта !"},
};

const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

std::string PlugString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

void ShowMessage(int id, bool base) {
    const CString text = base ? GetResourceString(id) : GetResourceString(kAnnounce.Module(), id);
    RMessageBox(static_cast<HWND>(nullptr), text.GetString(), PlugString(kStrCaption).c_str(),
                MB_OK);
}

}  // namespace srtm
