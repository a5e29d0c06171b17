// The plug-in's string tables and message boxes.
#include "EnvisatStrings.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace envisat {

namespace {

// Pairs of message id and text. kRussian lists the same ids in the same order, so a text added or
// dropped here needs its twin there. The ids rise but leave gaps, as between 27738 and 27741, so
// an id is a key and not an index into the array. The conversion tests compare 27742, 27744, 27745
// and 27746 word for word, so rewording one of them means changing its test too. In 27738 bars
// part the label from the file pattern.
const plat::StringEntry kEnglish[] = {
    {27714, "Envisat ASAR"},
    {27718, "Product"},
    {27719, "Description"},
    {27720, "Acquisition station"},
    {27721, "Processing center"},
    {27722, "Processing time"},
    {27723, "Data type"},
    {27724, "Width, px"},
    {27725, "Height, px"},
    {27726, "Wavelength, m"},
    {27727, "Polarization"},
    {27728, "Scene"},
    {27729, "Range spacing, m"},
    {27730, "Azimuth spacing, m"},
    {27731, "Scene length, km"},
    {27732, "Scene width, km"},
    {27733, "Ellipsoid"},
    {27734, "Name"},
    {27735, "Semiminor, m"},
    {27736, "Semimajor, m"},
    {27737, "N/A"},
    {27738, "External Calibration File(ASA_XCA*)|ASA_XCA*|"},
    {27741, "ESA AUX_LSM"},
    {27742, "No information for geocoding"},
    {27743, "Undefined for this product type"},
    {27744, "The product has no geolocation grid: sigma and gamma nought are not written"},
    {27745, "The file is damaged or cut short: its data lie outside the file"},
    {27746, "The window lies outside the image"},
    {27747, "The land/sea mask lacks one of its three data sets"},
    {27748, "The land/sea mask holds a cell that names no record of the next level"},
    {27749, "The output file cannot be created"},
    {27750, "Sigma nought"},
    {27751, "Gamma nought"},
    {27752, "Source image"},
    {27753, "Product header"},
    {27754, "External Calibration File"},
    {27755, "Calibration factor source"},
    {27756, "Browse..."},
    {27757, "MDS1:"},
    {27758, "MDS2:"},
    {27759, "Calibration factors"},
    {27760, "Linear"},
    {27761, "dB"},
    {27762, "Scale"},
    {27763, "Images"},
    {27764, "Nought"},
    {27765, "Parameters"},
    {27766, "Information"},
    {27767, "Import properties"},
    {28037, "Parameter"},
    {28038, "Value"},
    {28048, "Eng"},
};

// These are narrow literals outside ASCII, so the bytes that reach the screen depend on the
// encoding this file is saved and compiled in. In 27738 the label alone is translated; the bars
// and the pattern match the English entry. 28048 names the table's own language, so its text shows
// which table a lookup used.
const plat::StringEntry kRussian[] = {
    {27714, "Envisat ASAR"},
    {27718, "Продукт"},
    {27719, "Описание"},
    {27720, "Станция приёма"},
    {27721, "Центр обработки"},
    {27722, "Время обработки"},
    {27723, "Тип данных"},
    {27724, "Ширина, пикс"},
    {27725, "Высота, пикс"},
    {27726, "Длина волны, м"},
    {27727, "Поляризация"},
    {27728, "Сцена"},
    {27729, "Шаг по дальности, м"},
    {27730, "Шаг по азимуту, м"},
    {27731, "Длина сцены, км"},
    {27732, "Ширина сцены, км"},
    {27733, "Эллипсоид"},
    {27734, "Название"},
    {27735, "Малая полуось, м"},
    {27736, "Большая полуось, м"},
    {27737, "Нет"},
    {27738, "Внешний калибровочный файл(ASA_XCA*)|ASA_XCA*|"},
    {27741, "ESA AUX_LSM"},
    {27742, "Нет данных для геокодирования"},
    {27743, "Не определено для этого типа продукта"},
    {27744, "В продукте нет сетки геопривязки: сигма и гамма ноль не записаны"},
    {27745, "Файл повреждён или обрезан: его данные лежат за пределами файла"},
    {27746, "Окно лежит за пределами изображения"},
    {27747, "В маске суша/море нет одного из трёх наборов данных"},
    {27748, "В маске суша/море есть ячейка, не указывающая запись следующего уровня"},
    {27749, "Не удаётся создать выходной файл"},
    {27750, "Сигма ноль"},
    {27751, "Гамма ноль"},
    {27752, "Исходное изображение"},
    {27753, "Заголовок продукта"},
    {27754, "Внешний калибровочный файл"},
    {27755, "Источник калибровочного коэффициента"},
    {27756, "Обзор..."},
    {27757, "MDS1:"},
    {27758, "MDS2:"},
    {27759, "Калибровочные коэффициенты"},
    {27760, "Линейная"},
    {27761, "дБ"},
    {27762, "Шкала"},
    {27763, "Изображения"},
    {27764, "Калибровка"},
    {27765, "Параметры"},
    {27766, "Информация"},
    {27767, "Свойства импорта"},
    {28037, "Параметр"},
    {28038, "Значение"},
    {28048, "Rus"},
};

// Nothing refers to this object; its constructor does the work, tying both tables to the module
// during static initialisation. C++ sets no order between source files there, so a lookup from
// another file's static initialiser may come too early.
const plat::ModuleAnnouncement g_strings(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

// out starts empty and the result of the lookup is not examined, so an id that leaves out
// untouched comes back as empty text, not as an error.
std::string EnvisatText(unsigned id) {
    std::string out;
    plat::FindModuleString(plat::ThisModule(), id, out);
    return out;
}

// mask chooses the caption alone; the body comes from id in both cases.
void EnvisatMessage(unsigned id, bool mask) {
    // Both texts are temporaries that live to the end of this full expression, so their c_str
    // pointers stay valid for the whole call.
    RMessageBox(static_cast<HWND>(nullptr), EnvisatText(id).c_str(),
                EnvisatText(mask ? kStrLsmName : kStrAsarName).c_str(), 0);
}

}  // namespace envisat
