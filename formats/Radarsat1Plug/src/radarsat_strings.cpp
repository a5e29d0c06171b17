// The string table of the RADARSAT-1 plug-in (English and Russian under the same ids) and its
// message boxes.
#include "RadarsatClass.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

// Holds the plug-in's texts in two languages under shared ids and shows them in message boxes. The
// tables are tied to this module by a static announcement, and RadarsatString looks an id up
// through the same module handle. RadarsatMessage resolves an id and passes the text to
// RadarsatMessageText, which also serves callers that have formatted their own. Some entries are
// data, not wording: GetProductType compares the prefix and the padded product codes with the
// image descriptor.
const plat::StringEntry kEnglish[] = {
    {kRsatStrName, "CEOS Radarsat"},
    {kRsatStrCaption, "Radarsat data import"},
    {kRsatStrParameters, "Unable read input file parameters !"},
    {kRsatStrCreate, "Unable create output file !"},
    {kRsatStrOpen, "Unable open input file !"},
    {kRsatStrRead, "Error data read !"},
    {kRsatStrWriting, "CEOS Radarsat to RDP file writing"},
    {kRsatStrIndexing, "File indexing"},
    {kRsatStrCodeRaw, "RAW  "},
    {kRsatStrCodeScn, "SCN  "},
    {kRsatStrCodeScw, "SCW  "},
    {kRsatStrCodeSgf, "SGF  "},
    {kRsatStrCodeSgx, "SGX  "},
    {kRsatStrCodeSlc, "SLC  "},
    {kRsatStrCodeSpg, "SPG  "},
    {kRsatStrCodeSsg, "SSG  "},
    {kRsatStrPrefix, "RSAT-1-SAR-"},
    {kRsatStrFileNames, "Input correct CEOS file names !"},
    {kRsatStrBusy, "Import process should be finished first !"},
    {kRsatStrFeatures, "Radarsat features"},
    {kRsatStrLeader, "Input correct LEADER file name !"},
    {kRsatStrTrailer, "Input correct TRAILER file name !"},
    {kRsatStrVdf, "Input correct VDF file name !"},
    {kRsatStrRdpWriting, "RDP file writing"},
    {kRsatStrCutRecord,
     "Error data read: the image file ends within line record %d of the %d its descriptor announces !"},
    {kRsatStrNoDescriptor, "The image file begins with no CEOS file descriptor record !"},
    {kRsatStrNotRadarsat,
     "The image file is no RADARSAT-1 product: its descriptor names the file '%s', not RSAT-1-SAR- and a product code !"},
    {kRsatStrReport, "Unable write the report file '%s' !"},
};

// Keep the ids in step with the English table. The product codes and the prefix must stay
// identical to the English ones, trailing spaces included, or recognition would depend on the
// language. Placeholders must keep their number, type and order, because the Fail overloads pass
// their arguments by position: the cut-record text takes two %d, the file name texts one %s.
const plat::StringEntry kRussian[] = {
    {kRsatStrName, "CEOS Radarsat"},
    {kRsatStrCaption, "Импорт данных Radarsat"},
    {kRsatStrParameters, "Не удалось прочитать параметры входного файла !"},
    {kRsatStrCreate, "Не удалось создать выходной файл !"},
    {kRsatStrOpen, "Не удалось открыть входной файл !"},
    {kRsatStrRead, "Ошибка чтения данных !"},
    {kRsatStrWriting, "Запись CEOS Radarsat в файл RDP"},
    {kRsatStrIndexing, "Индексация файла"},
    {kRsatStrCodeRaw, "RAW  "},
    {kRsatStrCodeScn, "SCN  "},
    {kRsatStrCodeScw, "SCW  "},
    {kRsatStrCodeSgf, "SGF  "},
    {kRsatStrCodeSgx, "SGX  "},
    {kRsatStrCodeSlc, "SLC  "},
    {kRsatStrCodeSpg, "SPG  "},
    {kRsatStrCodeSsg, "SSG  "},
    {kRsatStrPrefix, "RSAT-1-SAR-"},
    {kRsatStrFileNames, "Укажите правильные имена файлов CEOS !"},
    {kRsatStrBusy, "Сначала дождитесь окончания импорта !"},
    {kRsatStrFeatures, "Особенности Radarsat"},
    {kRsatStrLeader, "Укажите правильное имя файла LEADER !"},
    {kRsatStrTrailer, "Укажите правильное имя файла TRAILER !"},
    {kRsatStrVdf, "Укажите правильное имя файла VDF !"},
    {kRsatStrRdpWriting, "Запись файла RDP"},
    {kRsatStrCutRecord,
     "Ошибка чтения данных: файл изображения обрывается в записи строки %d из %d, объявленных в его дескрипторе !"},
    {kRsatStrNoDescriptor, "Файл изображения не начинается с записи дескриптора файла CEOS !"},
    {kRsatStrNotRadarsat,
     "Файл изображения не является продуктом RADARSAT-1: его дескриптор называет файл '%s', а не RSAT-1-SAR- с кодом продукта !"},
    {kRsatStrReport, "Не удалось записать файл отчёта '%s' !"},
};

// Being a namespace-scope object, it is constructed during static initialization. It refers to
// both tables, so it stays below them.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

// Returns a std::string of its own, so callers can keep or join the text after the temporary
// resource string is gone.
std::string RadarsatString(int id) {
    return GetResourceString(plat::ThisModule(), id).GetString();
}

void RadarsatMessage(int id) {
    RadarsatMessageText(RadarsatString(id));
}

void RadarsatMessageText(const std::string& text) {
    // The null window handle gives the box no owner. The caption is looked up at the time of the
    // call, and the temporary string behind c_str() lives until the call returns.
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), RadarsatString(kRsatStrCaption).c_str(),
                0);
}
