// Texts of the TIFF part of Transvert, in English and Russian.
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {1044, "Palette writing"},
    {1396, "Unable open file"},
    {1397, "Writing raster"},
    {1398, "Data preparing"},
    {1399, "Writing parameters"},
    {1400, "Unsupported data type"},
    {1401, "Invalid format of the input file"},
    {1402, "Unknown data type in the input file"},
    {1406, "TIFF, BigTIFF "},
    {1412, "Almaz 1"},
    {1935, "Unable to create output file"},
    {1950, "The coordinate system of the raster has no GeoTIFF code: the TIFF file was written without it"},
    {1951, "The frame of the raster cannot be written as GeoTIFF: the TIFF file was written without georeference"},
    {1952, "The projection record holds no scale factor of a polar stereographic projection: the raster was written without its coordinate system"},
    {1953, "The projection record holds false easting and northing in whole metres only: the raster was written without its coordinate system"},
    {1954, "The projection record holds plane coordinates in metres only: the raster was written without its coordinate system"},
    {1955, "A polar stereographic projection needs a latitude of true scale off the equator: the raster was written without its coordinate system"},
    {1956, "The projection parameters of the file are out of range: the raster was written without its coordinate system"},
    {1957, "The coordinate system of the file is not one the projection record holds: the raster was written without it"},
    {1958, "The image size in the header does not fit the strips or tiles of the file"},
};

const plat::StringEntry kRussian[] = {
    {1044, "Запись палитры"},
    {1396, "Невозможно открыть файл"},
    {1397, "Запись растра"},
    {1398, "Подготовка данных"},
    {1399, "Запись параметров"},
    {1400, "Неподдерживаемый тип данных"},
    {1401, "Неверный формат исходного файла"},
    {1402, "Неизвестный тип данных в исходном файле"},
    {1406, "TIFF, BigTIFF "},
    {1412, "Алмаз 1"},
    {1935, "Невозможно создать выходной файл"},
    {1950, "Система координат растра не имеет кода GeoTIFF: файл TIFF записан без неё"},
    {1951, "Рамку растра нельзя записать в GeoTIFF: файл TIFF записан без геопривязки"},
    {1952, "Запись проекции не хранит масштаб полярной стереографической проекции: растр записан без системы координат"},
    {1953, "Запись проекции хранит ложные восток и север только в целых метрах: растр записан без системы координат"},
    {1954, "Запись проекции хранит плоские координаты только в метрах: растр записан без системы координат"},
    {1955, "Полярной стереографической проекции нужна широта истинного масштаба вне экватора: растр записан без системы координат"},
    {1956, "Параметры проекции в файле вне допустимых пределов: растр записан без системы координат"},
    {1957, "Система координат файла не из тех, что хранит запись проекции: растр записан без неё"},
    {1958, "Размер изображения в заголовке не соответствует полосам или плиткам файла"},
};

const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace
