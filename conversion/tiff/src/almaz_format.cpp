// The Almaz-1 import format: a raw 8-bit ".sum" image beside its ".ml" text header.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AlmazHeader.h"
#include "CreateViewStruct.h"
#include "FileLayer.h"
#include "GeocodData.h"
#include "LibAllMgr.h"
#include "MeterInfo.h"
#include "NewTimePrec.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "RawTransfer.h"
#include "ResourceStrings.h"
#include "TransvertFormats.h"
#include "format_common.h"
#include "tiff_file.h"
#include "plat/ui/msgbox.h"

namespace {

const TransvertFormatRegistrar kAlmaz({3, 1412, "sum", TestAlmazFile, AlmazInfoProc});

const char* const kKeys[] = {
    "number of lines in image-file", "length of image line",
    "date of photography (ddmmyyyy)", "universal time (hhmmss.ddd)",
    "longitude of upper left corner", "latitude of upper left corner",
    "longitude of upper right corner", "latitude of upper right corner",
    "longitude of lower left corner", "latitude of lower left corner",
    "longitude of lower right corner", "latitude of lower right corner",
};

uint64_t FileSize(const char* path) {
    TiffFile f(path);
    return f.IsOpen() ? f.Size() : 0;
}

// Lines and pixels that the image file holds in full.
bool SizeFitsImage(const char* imagePath, int pixels, int lines) {
    if (pixels <= 0 || lines <= 0) return false;
    return uint64_t(pixels) * uint64_t(lines) <= FileSize(imagePath);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string AlmazHeaderPath(const std::string& imagePath) {
    const size_t slash = imagePath.find_last_of("/\\");
    const size_t dot = imagePath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imagePath + ".ml";
    return imagePath.substr(0, dot + 1) + "ml";
}

bool ReadAlmazHeaderText(const char* imagePath, std::string* text) {
    if (!imagePath) return false;
    const std::string path = AlmazHeaderPath(imagePath);
    TiffFile f(path.c_str());
    if (!f.IsOpen() || f.Size() > 9999) return false;
    text->assign(f.Size(), '\0');
    return f.Read(0, text->data(), text->size());
}

bool ReadAlmazHeader(const char* imagePath, int* pixels, int* lines, AlmazHeaderValues* values) {
    std::string text;
    if (!ReadAlmazHeaderText(imagePath, &text)) return false;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int wanted = values ? 12 : 2;
    double v[12] = {};
    for (int k = 0; k < wanted; ++k) {
        const size_t at = text.find(kKeys[k]);
        if (at == std::string::npos) return false;
        const size_t eq = text.find('=', at + std::strlen(kKeys[k]));
        if (eq == std::string::npos) return false;
        v[k] = std::strtod(text.c_str() + eq + 1, nullptr);
    }
    if (!(std::fabs(v[0]) < 2e9 && std::fabs(v[1]) < 2e9)) return false;
    *lines = static_cast<int>(v[0]);
    *pixels = static_cast<int>(v[1]);
    if (values) {
        values->date = v[2];
        values->time = v[3];
        for (int i = 0; i < 8; ++i) values->corners[i] = v[4 + i];
    }
    return true;
}

void AlmazDayAndSeconds(double date, double time, double* day, double* seconds) {
    const long long d = static_cast<long long>(std::trunc(date));
    const int year = static_cast<int>(d % 10000);
    const int month = static_cast<int>((d / 10000) % 100);
    const int dom = static_cast<int>(d / 1000000);
    static const int kMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double n = std::trunc(Julian_Date_of_Year(year) - Julian_Date_of_Year(1900));
    for (int m = 1; m < month && m <= 12; ++m) n += kMonth[m - 1];
    n += dom;
    if (month > 2 && IsLeapYear(year)) n += 1;
    *day = n;
    const long long t = static_cast<long long>(std::trunc(time));
    const int s = static_cast<int>(t % 100), mi = static_cast<int>((t / 100) % 100);
    const int h = static_cast<int>((t / 10000) % 100);
    *seconds = h * 3600.0 + mi * 60.0 + s + (time - std::trunc(time));
}

void ShowAlmazHeader(HWND parent, const char* imagePath) {
    std::string text;
    if (!ReadAlmazHeaderText(imagePath, &text)) return;
    RMessageBox(parent, text.c_str(), AlmazHeaderPath(imagePath).c_str(), MB_OK);
}

int TestAlmazFile(const char* path) {
    int pixels = 0, lines = 0;
    return ReadAlmazHeader(path, &pixels, &lines, nullptr) ? 1 : 0;
}

int ImportAlmazToRdp(const char* rdpPath, const char* imagePath, CreateViewStruct* view,
                     CMeterInfoBase* meter) {
    AlmazHeaderValues hv;
    int pixels = 0, lines = 0;
    if (!view || !ReadAlmazHeader(imagePath, &pixels, &lines, &hv)) return 0;
    if (!SizeFitsImage(imagePath, pixels, lines)) return 0;
    // A view that command 11 did not fill reads the whole image.
    if (view->aiRawRowStride[0] <= 0 || view->aiRawPixelStride[0] <= 0) {
        view->aiRawRowStride[0] = pixels;
        view->aiRawPixelStride[0] = 1;
        view->ai64RawOffset[0] = int64_t(view->iTop) * pixels + view->iLeft;
    }
    const int w = view->iWidth > 0 ? view->iWidth : pixels, h = view->iHeight > 0 ? view->iHeight : lines;
    const int type = 1;
    CFileLayer layer(meter);
    if (layer.Create(rdpPath, w, h, type, 0x111, 7, nullptr, 0) != 1 || !layer.IsOpen()) {
        RMessageBox(static_cast<HWND>(nullptr), GetResourceString(SarcoreInstance(), 201).GetString(),
                    meter ? meter->GetText().GetString() : "", MB_OK);
        if (meter) meter->DeleteOnClose();
        return 0;
    }
    if (meter) {
        meter->SetRange(0, h);
        meter->SetText(GetResourceString(SarcoreInstance(), 249).GetString());
    }
    if (!SaveRasterData(&layer, imagePath, view->aiRawRowStride[0], view->aiRawPixelStride[0],
                        view->ai64RawOffset[0], type, 0, meter)) {
        RMessageBox(static_cast<HWND>(nullptr), GetResourceString(SarcoreInstance(), 278).GetString(),
                    meter ? meter->GetText().GetString() : "", MB_OK);
        if (meter) meter->DeleteOnClose();
        layer.DestroyLayer();
        return 0;
    }
    layer.Close();
    const int32_t window[6] = {24, 1, pixels, lines, view->iLeft, view->iTop};
    SetTag(rdpPath, 303, 24, window);
    TransformTagRecord shift{};
    shift.length = 56;
    shift.copyFlag = 1;
    SPoint origin{double(view->iLeft), double(view->iTop)};
    SubsetTransform(&origin, &shift.m);
    SetTag(rdpPath, 308, 56, &shift);
    struct {
        int32_t length = 72, copy = 1;
        double v[8];
    } corners;
    // Header order: longitude before latitude; the tag holds latitude first.
    for (int k = 0; k < 4; ++k) {
        corners.v[2 * k] = hv.corners[2 * k + 1];
        corners.v[2 * k + 1] = hv.corners[2 * k];
    }
    SetTag(rdpPath, 302, 72, &corners);
    Geocod_Data_Struct g;
    AlmazDayAndSeconds(hv.date, hv.time, &g.image_start_day, &g.image_start_sec);
    unsigned char tag309[kGeocodingTagSize];
    GeocodingTagToBytes(g, tag309);
    SetTag(rdpPath, 309, kGeocodingTagSize, tag309);
    return 1;
}

int AlmazInfoProc(const char* path, int command, void* data, void* param) {
    const int caps = static_cast<int>(kAlmazCapabilities);
    switch (command) {
        case 1: {
            int pixels = 0, lines = 0;
            if (!ReadAlmazHeader(path, &pixels, &lines, nullptr)) return 0;
            if (data) *static_cast<FormatSizeInfo*>(data) = {pixels, lines, 1};
            return caps;
        }
        case 10:
            ShowAlmazHeader(static_cast<HWND>(param), path);
            return caps;
        case 11: {
            auto* req = static_cast<FormatViewRequest*>(data);
            int pixels = 0, lines = 0;
            if (!req || !req->view || !ReadAlmazHeader(path, &pixels, &lines, nullptr)) return 0;
            if (!SizeFitsImage(path, pixels, lines)) return 0;
            CreateViewStruct* v = req->view;
            v->aiRawType[0] = 1;
            v->aiRawPixelStride[0] = 1;
            v->aiRawRowStride[0] = pixels;
            v->ai64RawOffset[0] = 0;
            if (v->iWidth == 0) v->iWidth = pixels;
            if (v->iHeight == 0) v->iHeight = lines;
            v->ai64RawOffset[0] += int64_t(v->iTop) * v->aiRawRowStride[0] + int64_t(v->iLeft) * v->aiRawPixelStride[0];
            if (req->dialogFlags == 1) {
                v->uOptions |= CVS_RAW_FILLED;
                const int d = v->iStep;
                if (d > 1) {
                    v->iWidth /= d;
                    v->iHeight /= d;
                    v->aiRawRowStride[0] *= d;
                    v->aiRawPixelStride[0] *= d;
                }
            }
            return 1;
        }
        case 13: {
            auto* req = static_cast<FormatImportRequest*>(data);
            if (!req || req->subFormat != 0) return 0;
            return ImportAlmazToRdp(req->outputPath, path, req->view, req->meter) ? caps : 0;
        }
        default:
            AnswerCommonCommand(command, data);
            return caps;
    }
}
