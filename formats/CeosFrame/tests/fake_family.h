#pragma once
// Two CEOS plug-ins on the frame over a fake product family, as two plug-in modules would
// build them. An image file is a text "FAKE <product type> <width> <height>"; a leader,
// trailer or VDF file is accepted when its text starts with "LEA", "TRA" or "VDF". What the
// readers were asked and what their conversions were given is kept in Log(); a test may
// set During() to run inside each conversion (while the busy flag is set).
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CeosPlugin.h"
#include "PluginRegistration.h"

namespace fakeceos {

constexpr unsigned long kCaps = 0x55840;

// Ids of the plug-in's strings: the first plug-in's; the second's are 100 above.
enum : unsigned {
    kStrName = 27901,
    kStrCaption = 27902,
    kStrFailed = 27904,
    kStrBadFiles = 27941,
    kStrBusy = 27942,
    kStrThirdTab = 27943,
    kStrBadLeader = 27944,
    kStrBadTrailer = 27945,
    kStrBadVdf = 27946,
};
constexpr int kPicture = 27900;

struct Extra {
    CString first, second;
    int a, b;
};

struct Conversion {
    std::string image;
    std::string output;
    CEOSImportStruct record;
    Extra extra;
};

struct Log {
    std::mutex lock;
    std::vector<Conversion> conversions;
    std::function<void()> during;  // runs inside Convert
    int result = 1;                // what Convert answers
    void Clear() {
        std::lock_guard<std::mutex> l(lock);
        conversions.clear();
        during = {};
        result = 1;
    }
};
Log& TheLog();

bool ReadImage(const std::string& path, int& type, int& width, int& height);

class Reader : public ceosframe::CeosReader {
public:
    int ProductType(const std::string& path) override;
    bool FileInfo(const std::string& path, ceosframe::CeosFileInfo& info) override;
    bool TestLeader(const std::string& path) override { return StartsWith(path, "LEA"); }
    bool TestTrailer(const std::string& path) override { return StartsWith(path, "TRA"); }
    bool TestVdf(const std::string& path) override { return StartsWith(path, "VDF"); }
    bool ReadDimensions(const CEOSImportStruct& record, int& width, int& height) override;
    int Convert(const std::string& image, const ImportRequest& request,
                const CEOSImportStruct& record, void* extra) override;

private:
    static bool StartsWith(const std::string& path, const char* magic);
};

ceosframe::CeosFamily FamilyA();
ceosframe::CeosFamily FamilyB();
ceosframe::CeosPlugin& PluginA();
ceosframe::CeosPlugin& PluginB();

}  // namespace fakeceos
