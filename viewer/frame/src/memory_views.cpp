// The view factories over images in memory and over channel data of a file's plug-in.
#include <memory>

#include "FormatSupport.h"
#include "GlobalSettings.h"
#include "ViewRaster.h"
#include "ViewerEntry.h"

namespace {

using ViewPtr = std::unique_ptr<CViewVirtual>;

// The options' format plug-in makes a view of one channel's data (command 12, flag 0).
ViewPtr pluginView(const char* path, CreateViewStruct* options, void* data) {
    FormatItem* format = options ? options->pFormat : nullptr;
    if (!format || !format->info) return nullptr;
    CViewVirtual* view = nullptr;
    // The plug-in hands back its view through the address passed as an integer. If it stores
    // nothing, view stays null and the caller sees a failure.
    format->info(format->index, path, 12, options, reinterpret_cast<intptr_t>(&view), data, 0);
    return ViewPtr(view);
}

// Three channel views as one true-colour view; the channels go with it or are destroyed.
CViewVirtual* joined(ViewPtr red, ViewPtr green, ViewPtr blue) {
    // One missing channel fails the whole view, and the channels that were made are destroyed with
    // their pointers on return.
    if (!red || !green || !blue) return nullptr;
    CViewVirtual* colour = CreateTrueColorView(red.get(), green.get(), blue.get());
    if (!colour) return nullptr;
    // Ownership is given up only after the colour view exists. Releasing earlier would leak the
    // three channels when CreateTrueColorView() returns null.
    red.release();
    green.release();
    blue.release();
    return colour;
}

}  // namespace

CViewVirtual* CreateRasterView(const char* name, void* source, int width, int height, int type,
                               int pixelBytes, unsigned long options,
                               unsigned char* pyramidMemory, unsigned long* palette,
                               double stretchMin, double stretchMax, int firstLevelApart,
                               PixelToByteFn pixelToByte) {
    auto view = std::make_unique<CViewRaster>();
    if (!view->Create(name, source, width, height, type, pixelBytes, options, pyramidMemory,
                      palette, stretchMin, stretchMax, firstLevelApart, pixelToByte))
        return nullptr;
    return view.release();
}

CViewVirtual* CreateAnyView(const char* path, void* data1, void* data2, void* data3, int width,
                            int height, int type, int pixelBytes, CreateViewStruct* options,
                            unsigned char* pyramid1, unsigned char* pyramid2,
                            unsigned char* pyramid3, unsigned long* palette, double stretchMin,
                            double stretchMax, int firstLevelApart, PixelToByteFn pixelToByte) {
    // For an existing file the format plug-in makes the views, and the size, pixel type, pyramids,
    // palette and stretch arguments are not used. Otherwise path is only handed on as the name of
    // a raster view.
    if (path && IsFileExist(path)) {
        ViewPtr first = data1 ? pluginView(path, options, data1) : nullptr;
        if (data1 && !first) return nullptr;
        // Colour needs both further channels. If just one of them is given it is ignored, and the
        // result is the view of the first channel alone.
        if (!data2 || !data3) return first.release();
        ViewPtr second = pluginView(path, options, data2);
        ViewPtr third = pluginView(path, options, data3);
        return joined(std::move(first), std::move(second), std::move(third));
    }
    // Of the options only the flag bits reach a raster view, and null options count as no flags.
    const unsigned long bits = options ? options->uOptions : 0;
    auto make = [&](void* data, unsigned char* pyramid) {
        return ViewPtr(CreateRasterView(path, data, width, height, type, pixelBytes, bits, pyramid,
                                        palette, stretchMin, stretchMax, firstLevelApart,
                                        pixelToByte));
    };
    ViewPtr first = data1 ? make(data1, pyramid1) : nullptr;
    if (data1 && !first) return nullptr;
    if (!data2 || !data3) return first.release();
    ViewPtr second = make(data2, pyramid2);
    ViewPtr third = make(data3, pyramid3);
    // The second and third views are not checked here because joined() refuses a null channel. It
    // also returns null when data1 was missing but the other two were given.
    return joined(std::move(first), std::move(second), std::move(third));
}
