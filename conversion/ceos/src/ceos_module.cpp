// The CEOS part of the library's module record: its handle, its strings and the record
// descriptions as "BINARY" resources.
#include <vector>

#include "CeosDescription.h"
#include "CeosFormats.h"
#include "ceos_strings.h"
#include "description_texts.h"
#include "plat/module.h"
#include "plat/resources.h"

HINSTANCE hTransvertInstance = plat::ThisModule();

namespace {

const plat::StringEntry kEnglish[] = {
    {kStrWritingGeographic, "Writing geographic parameters"},
    {kStrCeosErsIPaf, "CEOS ERS I-PAF"},
    {kStrCeosCondor, "CEOS Condor[1]"},
    {kStrImport, "Import"},
    {kStrLeaderOpenError, "Error of leader file opening !\n Do you want choose another file?"},
    {kStrCeosErsUkPaf, "CEOS ERS UK-PAF"},
    {kStrParameters, "Parameters"},
    {kStrInformation, "Information"},
    {kStrCeosFilter, "CEOS files (*.001)|*.001|All Files (*.*)|*.*||"},
    {kStrInputLeader, "Input LEADER file name"},
    {kStrTextFilter, "Text files (*.txt)|*.txt||"},
    {kStrCeosErsCaption, "CEOS ERS format"},
    {kStrErsFeatures, "ERS features"},
    {kStrIncorrectLeader, "Incorrect LEADER file !"},
    {kStrCeosXsar, "CEOS SIR-C X-SAR"},
    {kStrXsarCaption, "CEOS X-SAR format"},
    {kStrXsarFeatures, "X-SAR features"},
    {kStrCeosPalsar, "CEOS PALSAR"},
    {kStrAlosCaption, "Import CEOS ALOS"},
    {kStrAlosFeatures, "ALOS features"},
    {kStrWritingBallistic, "Writing ballistic parameters"},
};

const plat::StringEntry kRussian[] = {
    {kStrWritingGeographic, "Запись географических параметров"},
    {kStrCeosErsIPaf, "CEOS ERS I-PAF"},
    {kStrCeosCondor, "CEOS Кондор[1]"},
    {kStrImport, "Импорт"},
    {kStrLeaderOpenError, "Ошибка открытия файла LEADER !\n Выбрать другой файл?"},
    {kStrCeosErsUkPaf, "CEOS ERS UK-PAF"},
    {kStrParameters, "Параметры"},
    {kStrInformation, "Информация"},
    {kStrCeosFilter, "Файлы CEOS (*.001)|*.001|Все файлы (*.*)|*.*||"},
    {kStrInputLeader, "Введите имя файла LEADER"},
    {kStrTextFilter, "Текстовые файлы (*.txt)|*.txt||"},
    {kStrCeosErsCaption, "Формат CEOS ERS"},
    {kStrErsFeatures, "Особенности ERS"},
    {kStrIncorrectLeader, "Неверный файл LEADER !"},
    {kStrCeosXsar, "CEOS SIR-C X-SAR"},
    {kStrXsarCaption, "Формат CEOS X-SAR"},
    {kStrXsarFeatures, "Особенности X-SAR"},
    {kStrCeosPalsar, "CEOS PALSAR"},
    {kStrAlosCaption, "Импорт CEOS ALOS"},
    {kStrAlosFeatures, "Особенности ALOS"},
    {kStrWritingBallistic, "Запись баллистических параметров"},
};

std::vector<plat::ResourceEntry> resource_entries() {
    std::vector<plat::ResourceEntry> out;
    for (int i = 0; i < kShippedDescriptionCount; ++i) {
        const DescriptionText& d = kShippedDescriptions[i];
        out.push_back({"BINARY", d.id, 0, d.text, d.size});
    }
    for (int i = 0; i < kSircDescriptionCount; ++i) {
        const DescriptionText& d = kSircDescriptions[i];
        out.push_back({"BINARY", d.id, 0, d.text, d.size});
    }
    const std::string& list = CeosFieldListBytes();
    out.push_back({"CEOS_FIELD", 1309, 0, list.data(), list.size()});
    return out;
}

const std::vector<plat::ResourceEntry> kResources = resource_entries();

const plat::ModuleAnnouncement kAnnounce(hTransvertInstance,
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         kResources);

}  // namespace

std::string CeosString(unsigned id) {
    std::string out;
    plat::FindModuleString(hTransvertInstance, id, out);
    return out;
}
