// The string table of the SIR-C plug-in (English and Russian under the same ids) and its
// message boxes.
#include "LibAllMgr.h"
#include "ResourceStrings.h"
#include "SircClass.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

// Both tables carry the same twelve ids, so a text added here needs its twin in kRussian. The
// plug-in tests compare "CEOS SIR-C", "Select correct LEADER File !" and "SIR-C feature" letter
// for letter, so rewording those breaks them.
const plat::StringEntry kEnglish[] = {
    {kSircStrName, "CEOS SIR-C"},
    {kSircStrWriting, "CEOS SIR-C to RDP file writing"},
    {kSircStrCaption, "SIR-C Import"},
    {kSircStrLeaderRead, "Error LEADER file read !"},
    {kSircStrLeaderIncorrect, "Incorrect LEADER file !"},
    {kSircStrSelectLeader, "Select correct LEADER File !"},
    {kSircStrTagWrite, "Unable write tag in output file !"},
    {kSircStrGeoTags, "Unable fill geographical tags !"},
    {kSircStrDataFile, "Incorrect data file !"},
    {kSircStrBusy, "Import process should be finished first !"},
    {kSircStrFeature, "SIR-C feature"},
    {kSircStrUnsupported, "Unsupportable format case !"},
};

const plat::StringEntry kRussian[] = {
    {kSircStrName, "CEOS SIR-C"},
    {kSircStrWriting, "Запись CEOS SIR-C в файл RDP"},
    {kSircStrCaption, "Импорт SIR-C"},
    {kSircStrLeaderRead, "Ошибка чтения файла LEADER !"},
    {kSircStrLeaderIncorrect, "Неверный файл LEADER !"},
    {kSircStrSelectLeader, "Выберите правильный файл LEADER !"},
    {kSircStrTagWrite, "Не удалось записать тег в выходной файл !"},
    {kSircStrGeoTags, "Не удалось заполнить географические теги !"},
    {kSircStrDataFile, "Неверный файл данных !"},
    {kSircStrBusy, "Сначала дождитесь окончания импорта !"},
    {kSircStrFeature, "Особенности SIR-C"},
    {kSircStrUnsupported, "Неподдерживаемый вариант формата !"},
};

// Nothing refers to this object by name: its constructor hands both tables to the platform layer
// while the module's static objects are set up.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

// The id picks the module that is searched: 999 goes to the shared Sarcore strings, 1000 to this
// module's own tables. Strings of the plug-in therefore need ids of 1000 or more.
std::string SircString(int id) {
    const HINSTANCE module = id < 1000 ? SarcoreInstance() : plat::ThisModule();
    return GetResourceString(module, id).GetString();
}

void SircMessage(int id) {
    // Both strings are temporaries that live to the end of this statement, so their pointers stay
    // valid for the whole call.
    RMessageBox(static_cast<HWND>(nullptr), SircString(id).c_str(),
                SircString(kSircStrCaption).c_str(), 0);
}
