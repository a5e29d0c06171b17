// Registration and command function of the Envisat ASAR and AUX_LSM formats.
#include <cstring>
#include <string>

#include "AsarConvert.h"
#include "CreateViewStruct.h"
#include "EnvisatPages.h"
#include "EnvisatPlug.h"
#include "EnvisatProduct.h"
#include "EnvisatStrings.h"
#include "FormatProtocol.h"
#include "LsmConvert.h"
#include "PluginRegistration.h"
#include "RDPFormat.h"
#include "ResourceStrings.h"
#include "plat/module.h"

namespace envisat {

namespace {

// These format numbers also index the extensions and m_names.
constexpr int kAsar = 0, kLsm = 1;

// Clears the whole field and copies at most size - 1 characters, so a long text is cut but still
// terminated. The size must be at least 1.
void copyText(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

// Command 11 of ASAR: the in-place read fields of MDS1.
unsigned long openAsarView(const char* path, void* data) {
    auto* req = static_cast<OpenViewRequest*>(data);
    if (!path || !req || !req->view) return 0;
    RDPFileSource file(path);
    asaHeader mph, sph;
    EnvisatFileInfo info;
    // AsarInfoFromHeaders succeeds just when MDS1 is present, so the pointer fetched next is not
    // null.
    if (!file.bIsOpen() || !ReadN1Headers(file, mph, sph) || !AsarInfoFromHeaders(sph, info))
        return 0;
    const asaDsd* mds1 = sph.PresentDsd("MDS1");
    CreateViewStruct* v = req->view;
    // Components of two bytes are stored big-endian; single bytes need no order.
    uint32_t bits = CVS_RAW_FILLED;
    if (sph.Value("DATA_TYPE") != "UBYTE") bits |= CVS_RAW_BIG_ENDIAN;
    v->aiRawType[0] = info.pixelType;
    // Samples are sampleSize bytes apart, while rows are a whole record apart, which includes the
    // header in front of each record's samples.
    v->aiRawPixelStride[0] = info.sampleSize;
    v->aiRawRowStride[0] = mds1->recordSize;
    // In mode 1 the caller's window and options are kept and completed; otherwise the options are
    // replaced and the size becomes that of the full image at step 1.
    if (req->mode == 1) {
        v->uOptions |= bits;
        if (v->iWidth == 0) v->iWidth = info.width;
        if (v->iHeight == 0) v->iHeight = info.height;
        // The size is given in output pixels: width 1000 at step 4 becomes 250, with any remainder
        // dropped.
        if (v->iStep > 1) {
            v->iWidth /= v->iStep;
            v->iHeight /= v->iStep;
        }
    } else {
        v->uOptions = bits;
        v->iWidth = info.width;
        v->iHeight = info.height;
        v->iStep = 1;
    }
    // Address of the window's first sample. With offset 10000, records of 4000 bytes, iTop 2,
    // iLeft 5 and two-byte samples it is 18010 plus the record header. The casts make the products
    // 64-bit, since a large product can pass the 32-bit range.
    v->ai64RawOffset[0] = mds1->offset + kMdsRecordHeader +
                          static_cast<int64_t>(v->iTop) * mds1->recordSize +
                          static_cast<int64_t>(v->iLeft) * info.sampleSize;
    return 1;
}

// Tries each measurement data set in turn with the same output path and the module's nought
// choices. One success is enough to return the capabilities.
unsigned long importAsar(const char* path, ImportRequest* req, unsigned long caps) {
    EnvisatFileInfo info;
    TestAsarProduct(path, &info);
    int written = 0;
    for (int n = 1; n <= info.mdsCount; ++n)
        written +=
            AsarToRdp(req->outputPath, path, n, req->view, ModuleNoughtChoices(), req->progress);
    return written ? caps : 0;
}

}  // namespace

class EnvisatPlugin {
public:
    int FormatCount() { return 2; }
    char* FormatExt(int i) {
        // Static storage keeps the returned pointer valid after the call.
        static char ext[2][3] = {"N1", "*"};
        return i == kAsar || i == kLsm ? ext[i] : nullptr;
    }
    char* FormatName(int i) {
        if (i != kAsar && i != kLsm) return nullptr;
        // The text is kept in a member because the caller gets a bare pointer; asking for the same
        // format's name again replaces the text behind it.
        m_names[i] = EnvisatText(i == kAsar ? kStrAsarName : kStrLsmName);
        return m_names[i].data();
    }
    int FormatTest(int i, const char* path) {
        if (i == kAsar) return TestAsarProduct(path, nullptr);
        if (i == kLsm) return TestAuxLsmFile(path, nullptr);
        return 0;
    }
    // Single dispatcher for both formats. The capability mask serves as the success value and 0 as
    // failure; commands not listed also return the mask.
    unsigned long Command(int i, const char* path, int command, void* data, int64_t) {
        if (i != kAsar && i != kLsm) return 0;
        const bool asar = i == kAsar;
        const unsigned long caps = asar ? kAsarCapability : kLsmCapability;
        switch (command) {
            case kCmdFileInfo: {
                EnvisatFileInfo info;
                const int ok = asar ? TestAsarProduct(path, &info) : TestAuxLsmFile(path, &info);
                if (!ok) return 0;
                // Without a result structure the command works as a plain test of the file.
                if (data)
                    *static_cast<FormatFileInfo*>(data) = {info.width, info.height, info.pixelType};
                return caps;
            }
            case kCmdOutputCount:
                if (data) *static_cast<int*>(data) = 1;
                return caps;
            case kCmdOutputInfo: {
                auto* out = static_cast<OutputFormatInfo*>(data);
                // Index 0 is the one output format, in line with the count of 1 above. Other
                // indices leave the structure unchanged.
                if (out && out->index == 0) {
                    copyText(out->name, sizeof out->name,
                             GetResourceString(SarcoreInstance(), 190).GetString());
                    copyText(out->ext, sizeof out->ext, "rdp");
                }
                return caps;
            }
            case kCmdOpenView:
                // The mask has no in-place view: its pixels are spread over three levels and have
                // to be expanded by an import.
                return asar ? openAsarView(path, data) : 0;
            case kCmdImport: {
                auto* req = static_cast<ImportRequest*>(data);
                // Target 0 is the single output format announced by kCmdOutputInfo.
                if (!req || req->targetFormat != 0) return 0;
                if (!path || !*path) {
                    req->outputPath = "";
                    return 0;
                }
                if (asar) return importAsar(path, req, caps);
                return AuxLsmToRdp(req->outputPath, path, req->view, req->progress) ? caps : 0;
            }
            case 16:
                if (data) {
                    if (asar)
                        ShowAsarInfo(path, static_cast<ITransvert*>(data));
                    else
                        ShowAuxLsmInfo(path, static_cast<ITransvert*>(data));
                }
                return 0;
            case 17:
                if (data) {
                    // The caller receives a pointer to a static object, which stays valid after
                    // the return and must not be deleted. Both are converted to IImageSize first,
                    // so the value stored through the untyped pointer is a base class pointer.
                    static InterfaceFormat asarSize;
                    static InterfaceFormatMask maskSize;
                    *static_cast<IImageSize**>(data) = asar ? static_cast<IImageSize*>(&asarSize)
                                                            : static_cast<IImageSize*>(&maskSize);
                }
                return caps;
            default:
                return caps;
        }
    }

private:
    std::string m_names[2];
};

namespace {

// The instance is created at first use, so the registration object below can reach it during
// static initialisation, whatever the order.
EnvisatPlugin& Plugin() {
    static EnvisatPlugin p;
    return p;
}

// Registers the plugin as a side effect of its construction when the module is loaded.
const plugframe::Registration<&Plugin> kRegistration("EnvisatPlug.dll");

}  // namespace

}  // namespace envisat

// Exported with C linkage, so its name can be looked up unmangled. It uses the same instance as
// the registration.
extern "C" unsigned long EnvisatFormatInfo(int index, const char* path, int command, void* data,
                                           int64_t param) {
    return envisat::Plugin().Command(index, path, command, data, param);
}
