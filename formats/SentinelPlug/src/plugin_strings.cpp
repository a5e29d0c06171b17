#include <cstdio>

#include "PluginStrings.h"
#include "ResourceStrings.h"
#include "plat/resources.h"

namespace sentinel {
namespace {

const plat::StringEntry kEnglish[] = {
    {28004, "The product lists no measurement image with a readable annotation"},
    {28040,
     "This measurement image or its annotation is missing from the product and is not converted:"},
    {28043,
     "These measurement images or their annotations are missing from the product and are not "
     "converted:"},
    {28005, "Deramping needs the burst geometry of an IW SLC swath"},
    {28041, "The annotation holds a value that cannot be used"},
    {28042,
     "The bursts are not merged and the swath is written as stored, as its burst list does not "
     "fit the image"},
    {28006, "Unable read the image rows of the Geo TIFF file"},
    {28008, "The window holds no valid line of the bursts"},
    {28010, "SAFE file"},
    {28014, "Sentinel-1"},
    {28016, "Geo TIFF Import/Export"},
    {28019, "Unsupportable type of image compression"},
    {28020, "Unable open Geo TIFF file to read"},
    {28021, "Unable read Geo TIFF tags"},
    {28023, "Unsupportable planar configuration"},
    {28024, "Unsupportable photometric interpretation"},
    {28025, "Unable create RDP file"},
    {28026, "Geo TIFF to RDP file writing"},
    {28033, "Main"},
    {28034, "Format table"},
    {28037, "Parameters"},
    {28038, "Value"},
    {28039, "Output"},
    {28047, "File #"},
    {28048, "Eng"},
    {28092, "Mission ID"},
    {28093, "Product type"},
    {28094, "Survey start"},
    {28095, "Survey stop"},
    {28096, "Absolute orbit number"},
    {28097, "Mission data take ID"},
    {28098, "Pass"},
    {28099, "Projection"},
    {28100, "Width, pixels"},
    {28101, "Height, pixels"},
    {28102, "Pixel value"},
    {28103, "Pixel type"},
    {28104, "Range pixel spacing, m."},
    {28105, "Azimuth pixel spacing, m."},
    {28106, "Survey mode"},
};

const plat::StringEntry kRussian[] = {
    {28004, "В продукте нет изображения измерений с читаемой аннотацией"},
    {28040, "Изображение измерений или его аннотация отсутствует в продукте и не преобразуется:"},
    {28043, "Изображения измерений или их аннотации отсутствуют в продукте и не преобразуются:"},
    {28005, "Для устранения линейного набега фазы нужна геометрия пачек полосы IW SLC"},
    {28041, "Аннотация содержит непригодное значение"},
    {28042,
     "Пачки не объединены, полоса записана в исходном виде: список пачек не соответствует "
     "изображению"},
    {28006, "Не удалось прочитать строки изображения файла Geo TIFF"},
    {28008, "В окне нет ни одной действительной строки пачек"},
    {28010, "Файл SAFE"},
    {28014, "Sentinel"},
    {28016, "Импорт/экспорт Geo TIFF"},
    {28019, "Неподдерживаемый тип сжатия изображения"},
    {28020, "Не удалось открыть файл Geo TIFF для чтения"},
    {28021, "Не удалось прочитать теги Geo TIFF"},
    {28023, "Неподдерживаемая планарная конфигурация"},
    {28024, "Неподдерживаемая фотометрическая интерпретация"},
    {28025, "Не удалось создать файл RDP"},
    {28026, "Запись файла Geo TIFF в файл RDP"},
    {28033, "Главная"},
    {28034, "Таблица формата"},
    {28037, "Параметры"},
    {28038, "Значение"},
    {28039, "Вывод"},
    {28047, "Файл №"},
    {28048, "Rus"},
    {28092, "Идентификатор миссии"},
    {28093, "Тип продукта"},
    {28094, "Начало съёмки"},
    {28095, "Конец съёмки"},
    {28096, "Абсолютный номер витка"},
    {28097, "Номер сеанса съёмки"},
    {28098, "Виток"},
    {28099, "Проекция"},
    {28100, "Ширина, пикселы"},
    {28101, "Высота, пикселы"},
    {28102, "Значение пиксела"},
    {28103, "Тип пиксела"},
    {28104, "Шаг по дальности, м."},
    {28105, "Шаг по азимуту, м."},
    {28106, "Режим съёмки"},
};

// The enumerated values of the annotation that the format table shows (pass, projection,
// pixel value, output pixels), in Russian.
const struct {
    const char* annotation;
    const char* russian;
} kAnnotationValues[] = {
    {"Ascending", "Восходящий"},
    {"Descending", "Нисходящий"},
    {"Slant Range", "Наклонная дальность"},
    {"Ground Range", "Наземная дальность"},
    {"Complex", "Комплексное"},
    {"Detected", "Детектированное"},
    {"8 bit Unsigned Integer", "Целое без знака, 8 бит"},
    {"16 bit Unsigned Integer", "Целое без знака, 16 бит"},
    {"16 bit Signed Integer", "Целое со знаком, 16 бит"},
    {"32 bit Unsigned Integer", "Целое без знака, 32 бит"},
    {"32 bit Signed Integer", "Целое со знаком, 32 бит"},
    {"32 bit Float", "Вещественное, 32 бит"},
    {"64 bit Float", "Вещественное, 64 бит"},
};

// Names of the WGS 84 UTM zone codes, one "NAME= CODE" line each, north zones first.
std::string UtmZoneTable() {
    std::string table;
    for (const char hemisphere : {'N', 'S'})
        for (int zone = 1; zone <= 60; ++zone) {
            char line[64];
            std::snprintf(line, sizeof line, "PCS_WGS84_UTM_zone_%02d%c= %d\r\n", zone, hemisphere,
                          (hemisphere == 'N' ? 32600 : 32700) + zone);
            table += line;
        }
    return table;
}

const std::string kUtmZones = UtmZoneTable();
const plat::ResourceEntry kResources[] = {
    {"BINARY", kUtmZoneTableId, 0, kUtmZones.data(), kUtmZones.size()}};

const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish},
                                          {plat::kLangRussian, kRussian}},
                                         kResources);

}  // namespace

std::string PlugString(int id) {
    return static_cast<const char*>(GetResourceString(kAnnounce.Module(), id));
}

std::string PlugAnnotationValue(const std::string& text) {
    if (plat::UiLanguage() != plat::kLangRussian) return text;
    for (const auto& v : kAnnotationValues)
        if (text == v.annotation) return v.russian;
    return text;
}

std::string PlugResource(unsigned id) {
    const HINSTANCE module = kAnnounce.Module();
    const plat::BinaryResource* r = module ? module->FindResource("BINARY", id) : nullptr;
    return r ? std::string(r->bytes.begin(), r->bytes.end()) : std::string();
}

}  // namespace sentinel
