/*
 * Keeps the map-layer plug-in's texts as two tables of id and text, one English and one Russian,
 * and gives them to the platform's resource lookup. The tables are announced for this module while
 * its static objects are constructed, so no call is needed to set them up. After that
 * CartoioString passes an id on to GetResourceString.
 */
#include "CartoioStrings.h"

#include "ResourceStrings.h"
#include "plat/resources.h"

namespace {

// Entries are not in numeric order (298 is followed by 9861, and 340 by 220), so nothing may rely
// on sorted ids.
const plat::StringEntry kEnglish[] = {
    {192, "This format version are not supported !"},
    {281, "Coordinate grid"},
    {298, "Vector layer"},
    {9861, "Load objects"},
    {9862, "Load grid"},
    {318, "Right"},
    {319, "Left"},
    {320, "Centre"},
    {321, "Top"},
    {322, "Bottom"},
    {323, "Point"},
    {324, "Circle"},
    {325, "Square"},
    {326, "Triangle"},
    {327, "Cross"},
    {328, "Solid line"},
    {329, "Dash line"},
    {330, "Dot line"},
    {331, "Dash-dot line"},
    {332, "Dash-dot-dot line"},
    {333, "Solid"},
    {334, "Transparent"},
    {335, "Horizontal dash"},
    {336, "Vertical dash"},
    {337, "Left diagonal dash"},
    {338, "Right diagonal dash"},
    {339, "Cross"},
    {340, "Diagonal cross"},
    {220, "Error of openning map file !"},
    {222, "Error of map data reading !"},
    {9863, "Error of opening SHP file !"},
    {9864, "Error of opening SHX file !"},
    {9865, "Error of opening DBF file !"},
    {9866, "Error of saved SHP file !"},
    {9867, "Error of saved SHX file !"},
    {9868, "Error of saved DBF file !"},
};

// Has the same ids as the English table; a text added to one needs its counterpart here.
const plat::StringEntry kRussian[] = {
    {192, "Данная версия формата не поддерживается !"},
    {281, "Координатная сетка"},
    {298, "Векторный слой"},
    {9861, "Загрузка объектов"},
    {9862, "Загрузка сетки"},
    {318, "Справа"},
    {319, "Слева"},
    {320, "По центру"},
    {321, "Сверху"},
    {322, "Снизу"},
    {323, "Точка"},
    {324, "Круг"},
    {325, "Квадрат"},
    {326, "Треугольник"},
    {327, "Крест"},
    {328, "Сплошная линия"},
    {329, "Штриховая линия"},
    {330, "Пунктир"},
    {331, "Штрих-пунктир"},
    {332, "Штрих-пунктир-пунктир"},
    {333, "Сплошная заливка"},
    {334, "Прозрачность"},
    {335, "Горизонтальная штриховка"},
    {336, "Вертикальная штриховка"},
    {337, "Косая левая штриховка"},
    {338, "Косая правая штриховка"},
    {339, "Решетка"},
    {340, "Диагональная решетка"},
    {220, "Ошибка при открытии файла карты !"},
    {222, "Ошибка при чтении географических данных !"},
    {9863, "Ошибка при открытии shp - файла !"},
    {9864, "Ошибка при открытии shx - файла !"},
    {9865, "Ошибка при открытии dbf - файла !"},
    {9866, "Ошибка при сохранении shp - файла !"},
    {9867, "Ошибка при сохранении shx - файла !"},
    {9868, "Ошибка при сохранении dbf - файла !"},
};

// Defined after both tables because objects of one file are initialised in the order of their
// definition.
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(),
                                         {{plat::kLangEnglish, kEnglish}, {plat::kLangRussian, kRussian}});

}  // namespace

// The id goes through unchanged; the layer build, for instance, asks for 9861 and appends "..."
// itself.
CString CartoioString(int id) { return GetResourceString(id); }
