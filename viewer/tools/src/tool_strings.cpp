/*
 * Holds the texts of the display tools in English and Russian and looks them up by id. A static
 * object hands both tables to the platform's string registry during static initialisation, under
 * this module's handle. ToolString then asks the registry for this module's text first and falls
 * back to a search that is not tied to this module. Callers get a std::string of their own, so a
 * pointer taken from it lives no longer than that string.
 */
#include "ToolStrings.h"

#include "plat/resources.h"

namespace {

// Both tables list the same ids in the same order. An id added here needs its partner in kRussian,
// or a Russian lookup finds no entry for it in this module's Russian table. The suffix entries
// begin with a hyphen because they are appended directly to a graph's name: "abc" becomes
// "abc-phase". The file filters follow the file dialog's form, in which a bar separates the
// description from the pattern and a double bar ends the list.
const plat::StringEntry kEnglish[] = {
    {kStrFitToWindow, "Fit to window"},
    {kStrSavePicture, "Save..."},
    {kStrSaveCaption, "Saving the picture"},
    {kStrSaveDone, "The file has been saved"},
    {kStrSaveFailed, "Error saving the file"},
    {kStrNoName, "No name given"},
    {kStrBmpFilter, "BMP pictures (*.bmp)|*.bmp||"},
    {kStrSuffixPhase, "-phase"},
    {kStrSuffixImaginary, "-imaginary"},
    {kStrSuffixReal, "-real"},
    {kStrSuffixDecibel, "-amplitude, dB"},
    {kStrSuffixAmplitude, "-amplitude"},
    {kStrPaletteFilter, " (*.pal)|*.pal||"},
    {kStrBrightCaption, "Brightness / Contrast"},
    {kStrChannel, "Channel :"},
    {kStrBrightness, "Brightness"},
    {kStrContrast, "Contrast"},
    {kStrApply, "Apply"},
    {kStrCancel, "Cancel"},
    {kStrHistogramCaption, "Histogram"},
    {kStrInputHistogram, "Input histogram"},
    {kStrOutputHistogram, "Output histogram"},
    {kStrEqualization, "Equalization"},
    {kStrLogarithmic, "Logariphmic"},
    {kStrColour, "Color"},
    {kStrHistogramInterval, "Histogram interval"},
    {kStrPalette, "Palette"},
    {kStrBins, "Bins number"},
    {kStrUpdate, "Update"},
    {kStrLoad, "Load"},
    {kStrSave, "Save"},
    {kStrMin, "min"},
    {kStrMax, "max"},
    {kStrGraphCaption, "Graph"},
    {kStrGraphManagerCaption, "Graph Manager"},
    {kStrCloseGraph, "Close"},
    {kStrStatistics, "Statistics"},
    {kStrSize, "Size:"},
    {kStrDataType, "Data type :"},
    {kStrMinLabel, "Min:"},
    {kStrMaxLabel, "Max:"},
    {kStrMeanLabel, "Mean:"},
    {kStrStDevLabel, "St. Dev:"},
    {kStrValueLabel, "Value :"},
    {kStrOccurrences, "Occurencies :"},
    {kStrPercentage, "Percentage :"},
    {kStrYLabel, "Y:"},
    {kStrFill, "Fill"},
    {kStrHistogramParameters, "Parameters of Histogram"},
    {kStrAllChannels, "All channels"},
    {kStrRedChannel, "Red channel"},
    {kStrGreenChannel, "Green channel"},
    {kStrBlueChannel, "Blue channel"},
    {kStrLevelAxis, "Level"},
    {kStrRepetitionAxis, "Repeatition"},
};

// The part of a filter after the first bar is a file pattern and not a text, so it stays the same
// as in kEnglish. Tests compare some of these strings literally, for instance the decibel suffix,
// so a change of wording has to be made there as well.
const plat::StringEntry kRussian[] = {
    {kStrFitToWindow, "Вписать в окно"},
    {kStrSavePicture, "Сохранить..."},
    {kStrSaveCaption, "Сохранение изображения"},
    {kStrSaveDone, "Файл успешно сохранён"},
    {kStrSaveFailed, "Ошибка сохранения файла"},
    {kStrNoName, "Наименование не задано"},
    {kStrBmpFilter, "Файлы изображений BMP (*.bmp)|*.bmp||"},
    {kStrSuffixPhase, "-фаза"},
    {kStrSuffixImaginary, "-мнимая"},
    {kStrSuffixReal, "-действ."},
    {kStrSuffixDecibel, "-амплитуда, дб"},
    {kStrSuffixAmplitude, "-амплитуда"},
    {kStrPaletteFilter, " (*.pal)|*.pal||"},
    {kStrBrightCaption, "Яркость / Контраст"},
    {kStrChannel, "Канал :"},
    {kStrBrightness, "Яркость"},
    {kStrContrast, "Контраст"},
    {kStrApply, "Применить"},
    {kStrCancel, "Отмена"},
    {kStrHistogramCaption, "Гистограмма"},
    {kStrInputHistogram, "Входная гистограмма"},
    {kStrOutputHistogram, "Выходная гистограмма"},
    {kStrEqualization, "Выравнивание"},
    {kStrLogarithmic, "Логарифмическая"},
    {kStrColour, "Цвет"},
    {kStrHistogramInterval, "Интервал гистограммы"},
    {kStrPalette, "Палитра"},
    {kStrBins, "Число цветов"},
    {kStrUpdate, "Обновить"},
    {kStrLoad, "Загрузить"},
    {kStrSave, "Сохранить"},
    {kStrMin, "мин"},
    {kStrMax, "макс"},
    {kStrGraphCaption, "График"},
    {kStrGraphManagerCaption, "Список графиков"},
    {kStrCloseGraph, "Закрыть"},
    {kStrStatistics, "Статистики"},
    {kStrSize, "Размер:"},
    {kStrDataType, "Тип данных :"},
    {kStrMinLabel, "Мин:"},
    {kStrMaxLabel, "Макс:"},
    {kStrMeanLabel, "Среднее:"},
    {kStrStDevLabel, "Ст. откл.:"},
    {kStrValueLabel, "Значение :"},
    {kStrOccurrences, "Число :"},
    {kStrPercentage, "Процент :"},
    {kStrYLabel, "Y:"},
    {kStrFill, "Заливка"},
    {kStrHistogramParameters, "Параметры гистограммы"},
    {kStrAllChannels, "Все каналы"},
    {kStrRedChannel, "Красный канал"},
    {kStrGreenChannel, "Зелёный канал"},
    {kStrBlueChannel, "Синий канал"},
    {kStrLevelAxis, "Уровень"},
    {kStrRepetitionAxis, "Повторяемость"},
};

// Adds to the library's table (the views announce the library itself).
struct Registration {
    // Runs when the object below is initialised. It stands after the two tables in the same source
    // file, so they are initialised first. The order relative to other source files is not fixed
    // by the language, so a static initialiser elsewhere should not depend on these texts being
    // registered.
    Registration() {
        plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
        plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    }
} const kRegistration;

}  // namespace

// An id of 0 or below returns an empty string before the cast to unsigned, which would otherwise
// turn -1 into a very large id.
std::string ToolString(int id, int language) {
    std::string out;
    if (id <= 0) return out;
    // The module's own table comes first, so its wording wins when another module uses the same
    // id. The requested language applies to this step alone; the fallback below is not given it. A
    // caller who asks for Russian may therefore get a shared text in the interface language
    // instead.
    if (plat::FindModuleString(plat::ThisModule(), static_cast<unsigned>(id), out, language)) return out;
    // Shared ids (channel names) come from whichever module has them, in the UI language.
    plat::FindResourceString(static_cast<unsigned>(id), out);
    // The result of the fallback is not checked, so an id unknown to both lookups is not reported
    // as an error to the caller.
    return out;
}
