#include "ToolStrings.h"

#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {269, "Spectrum"},
    {271, "Constant"},
    {272, "System"},
    {273, "Palette"},
    {296, "Terrain"},
    {308, "Fring 1"},
    {309, "Fring 2"},
    {310, "Phase shift"},
    {312, "RGB"},
    {513, "Wind 1"},
    {514, "Wind 2"},
    {515, "Wind 3"},
    {516, "Wind 4"},
    {517, "Wind 5"},
    {518, "Wave Height"},
    {519, "Wave Direction"},
    {520, "Wave Period"},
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
};

const plat::StringEntry kRussian[] = {
    {269, "Спектр"},
    {271, "Постоянная"},
    {272, "Системная"},
    {273, "Палитра"},
    {296, "Рельеф"},
    {308, "Полосы 1"},
    {309, "Полосы 2"},
    {310, "Сдвиг фазы"},
    {312, "RGB"},
    {513, "Ветер 1"},
    {514, "Ветер 2"},
    {515, "Ветер 3"},
    {516, "Ветер 4"},
    {517, "Ветер 5"},
    {518, "Высота волн"},
    {519, "Направление волн"},
    {520, "Период волн"},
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
};

// Adds to the library's table (the views announce the library itself).
struct Registration {
    Registration() {
        plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
        plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    }
} const kRegistration;

}  // namespace

std::string ToolString(int id, int language) {
    std::string out;
    if (id <= 0) return out;
    if (plat::FindModuleString(plat::ThisModule(), static_cast<unsigned>(id), out, language)) return out;
    // Shared ids (channel names) come from whichever module has them, in the UI language.
    plat::FindResourceString(static_cast<unsigned>(id), out);
    return out;
}
