// CondorFkaPlug: the import format "CEOS Condor-FKA" on the CEOS plug-in frame, for Condor
// products of the FKA kind (image files named SAR-0, SAR-1A or SAR-1B). The reader is the
// Condor reader with this plug-in's variant; its state and busy flag are this module's own.
// A conversion needs the product's leader and trailer: one that is missing or cannot be read
// is refused before anything is written, with a message that names it.
#include <memory>
#include <string>

#include "CeosPlugin.h"
#include "CondorClass.h"
#include "CondorFrameReader.h"
#include "PluginRegistration.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/status.h"
#include "plat/ui/msgbox.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {28401, "CEOS Condor-FKA"},
    {28402, "Condor-FKA data import"},
    {28403, "Unable read input file parameters !"},
    {28404, "Unable create output file !"},
    {28405, "Unable open input file !"},
    {28406, "Error data read !"},
    {28407, "CEOS Condor-FKA to RDP file writing"},
    {28409, "File indexing"},
    {28416, "Input correct CEOS file names !"},
    {28417, "Import process should be finished first !"},
    {28418, "Condor features"},
    {28419, "Input correct LEADER file name !"},
    {28420, "Input correct TRAILER file name !"},
    {28421, "Input correct VDF file name !"},
    {28422, "SAR-"},
    {28423, "0"},
    {28424, "1A"},
    {28425, "1B"},
    {28426, "The LEADER file gives no Earth ellipsoid: the product cannot be converted !"},
    {28427, "The LEADER file of the product is missing or cannot be read: the product cannot be converted !"},
    {28428, "The TRAILER file of the product is missing or cannot be read: the product cannot be converted !"},
};
const plat::StringEntry kRussian[] = {
    {28401, "CEOS Кондор-ФКА"},
    {28402, "Импорт данных Кондор-ФКА"},
    {28403, "Невозможно прочитать параметры входного файла !"},
    {28404, "Невозможно создать выходной файл !"},
    {28405, "Невозможно открыть входной файл !"},
    {28406, "Ошибка чтения данных !"},
    {28407, "Запись CEOS Кондор-ФКА в файл RDP"},
    {28409, "Индексация файла"},
    {28416, "Введите правильные имена файлов CEOS !"},
    {28417, "Сначала должен завершиться процесс импорта !"},
    {28418, "Особенности Кондор"},
    {28419, "Введите правильное имя файла LEADER !"},
    {28420, "Введите правильное имя файла TRAILER !"},
    {28421, "Введите правильное имя файла VDF !"},
    {28422, "SAR-"},
    {28423, "0"},
    {28424, "1A"},
    {28425, "1B"},
    {28426, "Файл LEADER не содержит земного эллипсоида: продукт не может быть преобразован !"},
    {28427, "Файл LEADER продукта отсутствует или не читается: продукт не может быть преобразован !"},
    {28428, "Файл TRAILER продукта отсутствует или не читается: продукт не может быть преобразован !"},
};
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

const CondorName kNames[] = {{28422, 28423, 0}, {28422, 28424, 1}, {28422, 28425, 2}};

const CondorVariant& FkaVariant() {
    static const CondorVariant v{
        plat::ThisModule(), {28402, 28403, 28404, 28405, 28406, 28407, 28409, 28426}, kNames, 3, true};
    return v;
}

constexpr unsigned kCaption = 28402, kNoLeader = 28427, kNoTrailer = 28428;

// The Condor reader, after the check of the two files the FKA conversion cannot do without.
// Past that check, an output path and an FKA image, each failure of the Condor conversion shows
// its own message naming the cause, so the frame adds no "Unable create output file !" after it.
class FkaFrameReader : public CondorFrameReader {
public:
    FkaFrameReader() : CondorFrameReader(FkaVariant()) {}

    int Convert(const std::string& imagePath, const ImportRequest& request,
                const CEOSImportStruct& record, void* extra) override {
        if (!request.outputPath || !*request.outputPath || ProductType(imagePath) < 0) return 0;
        if (!Readable(record.m_LeaderFile.GetString(), kNoLeader) ||
            !Readable(record.m_TrailerFile.GetString(), kNoTrailer))
            return -1;
        return CondorFrameReader::Convert(imagePath, request, record, extra) ? 1 : -1;
    }

private:
    // False after the message id, with the path when there is one, unless path names a
    // regular file that opens for reading.
    static bool Readable(const std::string& path, unsigned id) {
        plat::InputFile file;
        if (!path.empty() && file.Open(path) == plat::kOk) return true;
        std::string text = GetResourceString(plat::ThisModule(), static_cast<int>(id)).GetString();
        if (!path.empty()) text += "\n" + path;
        RMessageBox(static_cast<HWND>(nullptr), text.c_str(),
                    GetResourceString(plat::ThisModule(), static_cast<int>(kCaption)).GetString(),
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
};

std::unique_ptr<ceosframe::CeosReader> NewReader() {
    return std::make_unique<FkaFrameReader>();
}

ceosframe::CeosPlugin& Plugin();

ceosframe::CeosFamily Family() {
    ceosframe::CeosFamily f = CondorFamily();
    f.module = plat::ThisModule();
    f.texts = {28401, 28402, 28417, 28404, 28416, 28419, 28420, 28421, 0, 28418};
    f.pictureId = 28400;
    return f;
}

ceosframe::CeosPlugin& Plugin() {
    static ceosframe::CeosPlugin p(
        Family(), NewReader, ceosframe::CallbacksOf<&Plugin>(),
        std::make_unique<ceosframe::CeosExtraOf<CondorAdditionalImportStruct>>());
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("CondorFkaPlug.dll");

}  // namespace

CCondorFKAClass::CCondorFKAClass() : CCondorClass(FkaVariant()) {}

// The plug-in's command function, for callers that hold the library (tests, the console).
extern "C" unsigned long CondorFkaInfoProc(const char* path, int command, void* data,
                                           int64_t param) {
    return Plugin().Command(0, path, command, data, param);
}
extern "C" int TestCondorFkaFile(const char* path) {
    return Plugin().FormatTest(0, path);
}
