// The string tables of the GeoTIFF plug-in.
#include "GeoTiffPlugClass.h"
#include "PlugStrings.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace gtiff {

namespace {

// English texts by message id. The importer may append a detail in brackets, as in "Unsupportable
// type of image compression (Compression 5)", so the texts end without a full stop.
const plat::StringEntry kEnglish[] = {
    {kStrFormatName, "Geo TIFF format"},
    {kStrUnsupportedGeo, "Unsupported geographical parameters in Geo TIFF file"},
    {kStrCaption, "Geo TIFF Import/Export"},
    {kStrNoRdpGeoTags, "Unable find RDP geographical tags"},
    {kStrNoDataInTag, "Can not found data in tag"},
    {kStrCompression, "Unsupportable type of image compression"},
    {kStrCannotOpenTiff, "Unable open Geo TIFF file to read"},
    {kStrCannotReadTags, "Unable read Geo TIFF tags"},
    {kStrCannotOpenRdp, "Unable open RDP file to read"},
    {kStrPlanar, "Unsupportable planar configuration"},
    {kStrPhotometric, "Unsupportable photometric interpretation"},
    {kStrCannotCreateRdp, "Unable create RDP file"},
    {kStrImportProgress, "Geo TIFF to RDP file writing"},
    {kStrExportProgress, "RDP to Geo TIFF file writing"},
    {kStrCannotWriteTiff, "Unable write Geo TIFF file"},
    {kStrBigTiff, "BigTIFF files are not read by the Geo TIFF format"},
    {kStrSamplesPerPixel, "Unsupportable number of samples per pixel"},
    {kStrCannotReadRows, "Unable read the image rows of the Geo TIFF file"},
    {kStrNoPixelSize, "The pixel size of a raster one pixel wide or high is not known: the file is written without georeference"},
    {kStrBitDepth, "Unsupportable bits per sample and sample format"},
    {kStrSizeMismatch, "The image size in the Geo TIFF header does not fit its strips or tiles"},
    {kStrSystemNotWritten, "The coordinate system of the raster cannot be written to Geo TIFF"},
};

// Holds the same ids as the English table, in the same order. A new message needs an entry in
// both, or one language is left without it.
const plat::StringEntry kRussian[] = {
    {kStrFormatName, "Geo TIFF"},
    {kStrUnsupportedGeo, "Неподдерживаемые географические параметры в файле Geo TIFF"},
    {kStrCaption, "Импорт/экспорт Geo TIFF"},
    {kStrNoRdpGeoTags, "Не найдены географические теги файла RDP"},
    {kStrNoDataInTag, "Не найдены данные в теге"},
    {kStrCompression, "Неподдерживаемый тип сжатия изображения"},
    {kStrCannotOpenTiff, "Не удалось открыть файл Geo TIFF для чтения"},
    {kStrCannotReadTags, "Не удалось прочитать теги Geo TIFF"},
    {kStrCannotOpenRdp, "Не удалось открыть файл RDP для чтения"},
    {kStrPlanar, "Неподдерживаемая планарная конфигурация"},
    {kStrPhotometric, "Неподдерживаемая фотометрическая интерпретация"},
    {kStrCannotCreateRdp, "Не удалось создать файл RDP"},
    {kStrImportProgress, "Запись файла Geo TIFF в файл RDP"},
    {kStrExportProgress, "Запись файла RDP в файл Geo TIFF"},
    {kStrCannotWriteTiff, "Не удалось записать файл Geo TIFF"},
    {kStrBigTiff, "Файлы BigTIFF не читаются форматом Geo TIFF"},
    {kStrSamplesPerPixel, "Неподдерживаемое число отсчётов на пиксель"},
    {kStrCannotReadRows, "Не удалось прочитать строки изображения файла Geo TIFF"},
    {kStrNoPixelSize, "Размер пикселя растра шириной или высотой в один пиксель неизвестен: файл записан без географической привязки"},
    {kStrBitDepth, "Неподдерживаемые разрядность и формат отсчётов"},
    {kStrSizeMismatch, "Размер изображения в заголовке Geo TIFF не соответствует его полосам или плиткам"},
    {kStrSystemNotWritten, "Систему координат растра нельзя записать в Geo TIFF"},
};

// Ties both tables to this module during static initialisation. PlugString takes the module handle
// from this object, so texts can be asked for only once it has been built. That includes the
// GeotiffPlugin constructor, which fetches the format name.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

// Returns a string of its own, because the looked-up text is a temporary that ends with the
// statement. Callers that need a plain pointer take c_str() within the same expression, as
// ShowMessage does for the caption. The language is not chosen here: the lookup gets just the
// module and the id.
std::string PlugString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

// Shows a box without an owner window and waits for OK, so cleanup that must not wait belongs
// before the call. The suffix is added untranslated, which suits TIFF tag names and numbers. The
// error icon is used for every message, also for the georeference notice after which an import
// continues.
void ShowMessage(int id, const std::string& suffix) {
    const std::string text = PlugString(id) + suffix;
    RMessageBox(static_cast<HWND>(nullptr), text.c_str(), PlugString(kStrCaption).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace gtiff
