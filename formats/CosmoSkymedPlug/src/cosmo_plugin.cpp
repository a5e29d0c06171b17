// Registration of the COSMO-SkyMed import format and its texts.
#include "CosmoFormat.h"
#include "Hdf5Sheet.h"
#include "PluginRegistration.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {27806, "COSMO SkyMed"},  {27807, "COSMO SkyMed HDF5\nH5"}, {27808, "Main"},
    {27809, "Format table"},  {27810, "HDF5 tree"},             {27811, "Parameter"},
    {27812, "Value"},         {27813, "Output"},                {27814, "Eng"},
    {27832, "Export COSMOSkyMed dataset to RDP"},
};
const plat::StringEntry kRussian[] = {
    {27806, "COSMO SkyMed"},    {27807, "COSMO SkyMed HDF5\nH5"}, {27808, "Основные"},
    {27809, "Таблица формата"}, {27810, "Дерево HDF5"},           {27811, "Параметр"},
    {27812, "Значение"},        {27813, "Выход"},                 {27814, "Rus"},
    {27832, "Экспорт данных COSMOSkyMed в RDP"},
};
const plat::ModuleAnnouncement kAnnounce(plat::ThisModule(), {{plat::kLangEnglish, kEnglish},
                                                              {plat::kLangRussian, kRussian}});

}  // namespace

namespace cosmo {

const FrontEndIds& Ids() {
    static const FrontEndIds ids = FrontEndIds::StandardWithHelp("CSM_", "HDF5TreeTab.htm");
    return ids;
}

std::shared_ptr<IFormat> CreateFormat(const std::string& path) {
    static const h5prod::SheetVariant v{&ProductVariant(), &Ids(), "COSMO SkyMed"};
    return h5prod::CreateFormat(path, v);
}

FamilyPlugin& Plugin() {
    static FamilyPlugin p(plat::ThisModule(), Ids(), CreateFormat);
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("CosmoSkymedPlug.dll");

}  // namespace cosmo
