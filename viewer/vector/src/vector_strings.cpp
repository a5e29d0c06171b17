/*
 * Supplies the module's message texts in English and Russian and builds the messages for failed
 * file operations. Both tables are registered by the initialiser of a namespace-scope constant,
 * and the functions below then look texts up by id. A lookup made from a static initialiser in
 * another source file may therefore run before the tables are in place.
 */
#include "VectorStrings.h"

#include "ResourceStrings.h"
#include "plat/mfc/exceptions.h"
#include "plat/resources.h"

namespace {

// An id must appear in both tables with the same meaning. Some ids also travel as result codes:
// the coregistration tests expect 1939, 1941, 1946 and 2332 in the message of a refused fit, so
// renumbering breaks them. Ids 1931 to 1934 are suffixes put directly after a number, as in
// "1st-order". Text 2331 spells out the limit of 100 and has to change along with it.
const plat::StringEntry kEnglish[] = {
    {1810, "No tie points file"},
    {1822, "Reading Vector Data"},
    {1828, "Active"},
    {1830, "Xin."},
    {1833, "Yin."},
    {1835, "Zin."},
    {1947, "X1"},
    {1948, "Y1"},
    {1949, "X2"},
    {1950, "Y2"},
    {1943, "XR"},
    {1944, "YR"},
    {1945, "RMS error"},
    {1931, "st-order"},
    {1932, "nd-order"},
    {1933, "rd-order"},
    {1934, "th-order"},
    {1935, "transformations of the"},
    {1936, "Input order of transformation less then "},
    {1937, "Order of transformation is too large"},
    {1938, "Input order more then 0"},
    {1939, "Too large file coordinates in X"},
    {1940, "Too large file coordinates in Y"},
    {1941, "Input points have equal coordinates"},
    {1942, "Input points have equal file coordinates"},
    {1946, "Input control points"},
    {1960, "Add new point on master image"},
    {1961, "Add new point on slave image"},
    {1962, "Load tie points file"},
    {1963, "Save tie points file"},
    {1201, "Choose input filename!"},
    {1202, "Choose output filename!"},
    {2322, "Tag TIE_POINTS_TAG not found!"},
    {2331, "Too many control points: at most 100 take part in a fit"},
    {2332, "Not enough active control points for the order of transformation"},
    {2333, "There is not enough free space on the disk: the file is not written"},
    {2397, "Coordinate Reference Incorrect!\n Open default coordinates in WGS84."},
    {2398, "Open failed"},
};

// The four order suffixes are equal here because the Russian ending does not vary with the number,
// but all four ids are still needed for lookups by order.
const plat::StringEntry kRussian[] = {
    {1810, "Нет файла опорных точек"},
    {1822, "Чтение векторных данных"},
    {1828, "Активна"},
    {1830, "Xвх."},
    {1833, "Yвх."},
    {1835, "Zвх."},
    {1947, "X1"},
    {1948, "Y1"},
    {1949, "X2"},
    {1950, "Y2"},
    {1943, "XR"},
    {1944, "YR"},
    {1945, "СКО"},
    {1931, "-го порядка"},
    {1932, "-го порядка"},
    {1933, "-го порядка"},
    {1934, "-го порядка"},
    {1935, "преобразование"},
    {1936, "Введите порядок преобразования меньше "},
    {1937, "Слишком большой порядок преобразования"},
    {1938, "Порядок должен быть больше 0"},
    {1939, "Слишком большие файловые координаты по X"},
    {1940, "Слишком большие файловые координаты по Y"},
    {1941, "Введены точки с одинаковыми координатами"},
    {1942, "Введены точки с одинаковыми файловыми координатами"},
    {1946, "Введите опорные точки"},
    {1960, "Добавить новую точку на опорном изображении"},
    {1961, "Добавить новую точку на ведомом изображении"},
    {1962, "Загрузить файл соединительных точек"},
    {1963, "Сохранить файл соединительных точек"},
    {1201, "Выберите входной файл!"},
    {1202, "Выберите выходной файл!"},
    {2322, "Тег TIE_POINTS_TAG не найден!"},
    {2331, "Слишком много опорных точек: в расчёте участвуют не более 100"},
    {2332, "Недостаточно активных опорных точек для этого порядка преобразования"},
    {2333, "Недостаточно свободного места на диске: файл не записан"},
    {2397, "Система координат не задана или неверна!\n Открывается в координатах WGS84."},
    {2398, "Не удалось открыть файл"},
};

// Added to the library's own tables (the views part announces the module).
const bool kRegistered = (plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish),
                          plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian),
                          true);

}  // namespace

// The text is copied into the returned string, so the result does not depend on the lifetime of
// the looked-up object.
std::string VectorString(int id) {
    return static_cast<const char*>(GetResourceString(plat::ThisModule(), id));
}

// Id 201 is not in the tables above and is fetched through the overload without a module. The path
// goes on a line of its own.
std::string CreateFailureText(const std::string& path) {
    return std::string(GetResourceString(201).GetString()) + "\n" + path;  // "Error of file creating !"
}

// osError is the system error code of the failed write, which the caller must save before another
// call can overwrite it. A code that maps to diskFull selects text 2333, and the rest get the
// general text 208.
std::string WriteFailureText(const std::string& path, int osError) {
    const bool full = CFileException::OsErrorToException(osError) == CFileException::diskFull;
    // 208: "Error of file writing !"
    const std::string text = full ? VectorString(2333) : std::string(GetResourceString(208).GetString());
    return text + "\n" + path;
}
