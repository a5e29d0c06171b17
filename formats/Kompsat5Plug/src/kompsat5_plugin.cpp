// Registration of the KOMPSAT-5 import format, its texts and its resource ids.
#include "Hdf5Sheet.h"
#include "Kompsat5Format.h"
#include "PluginRegistration.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {27206, "Kompsat 5"},        {27207, "Kompsat 5 HDF5\nH5"}, {27208, "Main"},
    {27209, "Format table"},     {27210, "HDF5 tree"},          {27211, "Parameter"},
    {27212, "Value"},            {27213, "Output"},             {27214, "Eng"},
    {27231, "Export KOMPSAT5 dataset to RDP"},
};
const plat::StringEntry kRussian[] = {
    {27206, "Kompsat-5"},        {27207, "Kompsat-5 HDF5\nH5"}, {27208, "Основные"},
    {27209, "Таблица формата"},  {27210, "Дерево HDF5"},        {27211, "Параметр"},
    {27212, "Значение"},         {27213, "Выход"},              {27214, "Rus"},
    {27231, "Экспорт данных KOMPSAT5 в RDP"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

namespace kompsat5 {

const FrontEndIds& Ids() {
    static const FrontEndIds ids = [] {
        FrontEndIds i;
        i.sheet = 27200;
        i.tab = 27222;
        i.pageArea = 27223;
        i.tablePage = 27201;
        i.grid = 27224;
        i.mainPage = 27202;
        i.fileName = 27221;
        i.editX = 27225;
        i.editY = 27226;
        i.editWidth = 27227;
        i.editHeight = 27228;
        i.productBitmap = 27205;
        i.spinX = 27216;
        i.spinY = 27217;
        i.spinWidth = 27229;
        i.spinHeight = 27220;
        i.subsetCheck = 27239;
        i.preview = 27230;
        i.outputPage = 27203;
        i.outputList = 27215;
        i.treePage = 27204;
        i.tree = 27218;
        i.strFormats = kIdNameExtList;
        i.strMainTitle = 27208;
        i.strTableTitle = kIdFormatTable;
        i.strTreeTitle = kIdTreeTitle;
        i.strParameter = 27211;
        i.strValue = 27212;
        i.strOutputTitle = 27213;
        i.strLanguage = 27214;
        i.helpPrefix = "KOMPSAT-5_";
        i.treeTopic = "HDF5TreeTab.htm";
        return i;
    }();
    return ids;
}

std::shared_ptr<IFormat> CreateFormat(const std::string& path) {
    static const h5prod::SheetVariant v{&ProductVariant(), &Ids(), "Kompsat 5"};
    return h5prod::CreateFormat(path, v);
}

FamilyPlugin& Plugin() {
    static FamilyPlugin p(plat::ThisModule(), Ids(), CreateFormat);
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("Kompsat5Plug.dll");

}  // namespace kompsat5
