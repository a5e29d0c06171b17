// CondorPlug: the import format "CEOS Condor" on the CEOS plug-in frame, its strings and
// the Condor variant of the reader.
#include <memory>

#include "CeosPlugin.h"
#include "CondorClass.h"
#include "CondorFrameReader.h"
#include "PluginRegistration.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

// The ids are the contract: kNames, PlugVariant and Family refer to these texts by number, so a
// changed id must change there too. Strings such as 27931 and 27947 are parts of product names
// rather than messages, and their trailing spaces belong to them: 27947 with 27936 gives
// "14F133-1-SAR-SLC  ".
const plat::StringEntry kEnglish[] = {
    {27901, "CEOS Condor"},
    {27902, "Condor data import"},
    {27903, "Unable read input file parameters !"},
    {27904, "Unable create output file !"},
    {27905, "Unable open input file !"},
    {27906, "Error data read !"},
    {27907, "CEOS Condor-E to RDP file writing"},
    {27930, "File indexing"},
    {27931, "RAW  "},
    {27932, "SCN  "},
    {27933, "SCW  "},
    {27934, "SGF  "},
    {27935, "SGX  "},
    {27936, "SLC  "},
    {27937, "SPG "},
    {27938, "SSG "},
    {27940, "SGD  "},
    {27941, "Input correct CEOS file names !"},
    {27942, "Import process should be finished first !"},
    {27943, "Condor features"},
    {27944, "Input correct LEADER file name !"},
    {27945, "Input correct TRAILER file name !"},
    {27946, "Input correct VDF file name !"},
    {27947, "14F133-1-SAR-"},
    {27948, "SCD  "},
    {27949, "1-SAR-"},
    {27950, "The LEADER file gives no Earth ellipsoid: the datum is written as WGS 84 !"},
};
// The name parts used by kNames are spelled exactly as in the English table, so the names the
// reader tries do not change with the language.
const plat::StringEntry kRussian[] = {
    {27901, "CEOS Кондор"},
    {27902, "Импорт данных Кондор"},
    {27903, "Невозможно прочитать параметры входного файла !"},
    {27904, "Невозможно создать выходной файл !"},
    {27905, "Невозможно открыть входной файл !"},
    {27906, "Ошибка чтения данных !"},
    {27907, "Запись CEOS Кондор-Э в файл RDP"},
    {27930, "Индексация файла"},
    {27931, "RAW  "},
    {27932, "SCN  "},
    {27933, "SCW  "},
    {27934, "SGF  "},
    {27935, "SGX  "},
    {27936, "SLC  "},
    {27937, "SPG "},
    {27938, "SSG "},
    {27940, "SGD  "},
    {27941, "Введите правильные имена файлов CEOS !"},
    {27942, "Сначала должен завершиться процесс импорта !"},
    {27943, "Особенности Кондор"},
    {27944, "Введите правильное имя файла LEADER !"},
    {27945, "Введите правильное имя файла TRAILER !"},
    {27946, "Введите правильное имя файла VDF !"},
    {27947, "14F133-1-SAR-"},
    {27948, "SCD  "},
    {27949, "1-SAR-"},
    {27950, "Файл LEADER не содержит земного эллипсоида: датум записан как WGS 84 !"},
};
// Objects at namespace scope in one file are initialised in order of definition, so the texts are
// announced before kRegistration at the end is constructed.
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

// Long and short names of each product, in the order they are tried.
const CondorName kNames[] = {
    {27947, 27931, 0}, {27949, 27931, 0}, {27947, 27936, 1}, {27949, 27936, 1},
    {27947, 27940, 2}, {27949, 27940, 2}, {27947, 27948, 2}, {27949, 27948, 2},
};

// A function-local static is built on first use, so the variant is ready even for a caller that
// runs during static initialisation. Readers keep a pointer or reference to it, which stays valid
// because it is never rebuilt or moved.
const CondorVariant& PlugVariant() {
    // The text ids are positional, in the member order of CondorTexts: caption 27902 first,
    // noEllipsoid 27950 last. The 8 is the number of rows in kNames and must follow that table.
    static const CondorVariant v{
        plat::ThisModule(), {27902, 27903, 27904, 27905, 27906, 27907, 27930, 27950}, kNames, 8, false};
    return v;
}

std::unique_ptr<ceosframe::CeosReader> NewReader() {
    return std::make_unique<CondorFrameReader>(PlugVariant());
}

ceosframe::CeosPlugin& Plugin();

// The values common to both Condor plug-ins come first; only module, texts and picture are then
// replaced.
ceosframe::CeosFamily Family() {
    ceosframe::CeosFamily f = CondorFamily();
    f.module = plat::ThisModule();
    f.texts = {27901, 27902, 27942, 27904, 27941, 27944, 27945, 27946, 0, 27943};
    f.pictureId = 27900;
    return f;
}

// Only the address of Plugin is handed over here: calling it while p is still being constructed
// would re-enter the static's initialisation, which is undefined.
ceosframe::CeosPlugin& Plugin() {
    static ceosframe::CeosPlugin p(
        Family(), NewReader, ceosframe::CallbacksOf<&Plugin>(),
        std::make_unique<ceosframe::CeosExtraOf<CondorAdditionalImportStruct>>());
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("CondorPlug.dll");

}  // namespace

// The constructor is defined with the plug-in, so the shared reader code names no default variant;
// a program can link only one such definition.
CCondorClass::CCondorClass() : m_variant(&PlugVariant()) {
    Init();
}

// The plug-in's command function, for callers that hold the library (tests, the console).
extern "C" unsigned long CondorInfoProc(const char* path, int command, void* data, int64_t param) {
    return Plugin().Command(0, path, command, data, param);
}
// Asks the format test directly, without a command number, on the same instance that
// CondorInfoProc uses.
extern "C" int TestCondorFile(const char* path) {
    return Plugin().FormatTest(0, path);
}
