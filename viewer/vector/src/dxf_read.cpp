// Points and lines of a text DXF drawing into one layer of a vector image.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DXFExchange.h"
#include "VectorImage.h"
#include "ResourceStrings.h"
#include "VectorStrings.h"
#include "plat/file_checks.h"
#include "plat/status.h"
#include "plat/ui/msgbox.h"

namespace {

// Group code / value pairs, one line each; a line ends with LF, CR LF or the end of the text.
class GroupReader {
public:
    explicit GroupReader(std::string_view text) : text_(text) {}
    // False at the end of the text or at a code that is no number.
    bool next(int& code, std::string_view& value) {
        std::string_view codeLine, valueLine;
        if (!line(codeLine) || !line(valueLine)) return false;
        codeLine = trim(codeLine);
        const auto r = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
        if (r.ec != std::errc() || r.ptr != codeLine.data() + codeLine.size()) return false;
        value = trim(valueLine);
        return true;
    }

private:
    bool line(std::string_view& out) {
        if (pos_ >= text_.size()) return false;
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string_view::npos ? text_.size() : end;
        out = text_.substr(pos_, stop - pos_);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        return true;
    }
    static std::string_view trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }
    std::string_view text_;
    size_t pos_ = 0;
};

bool same(std::string_view value, std::string_view name) {
    if (value.size() != name.size()) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != name[i]) return false;
    }
    return true;
}

std::optional<double> number(std::string_view s) {
    double v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// One entity's group values of interest.
struct Entity {
    enum Kind { Other, PointKind, LineKind } kind = Other;
    std::optional<double> x1, y1, x2, y2;
};

}  // namespace

int DXFTextToVector(CVectorImage* image, std::string_view text, int layer) {
    GroupReader reader(text);
    int code = 0;
    std::string_view value;
    bool inEntities = false, sawEntities = false, expectSectionName = false;
    std::vector<Entity> entities;
    Entity* current = nullptr;
    while (reader.next(code, value)) {
        if (code == 0) {
            current = nullptr;
            expectSectionName = same(value, "SECTION");
            if (same(value, "ENDSEC")) inEntities = false;
            if (inEntities) {
                entities.push_back({});
                current = &entities.back();
                if (same(value, "POINT")) current->kind = Entity::PointKind;
                else if (same(value, "LINE")) current->kind = Entity::LineKind;
            }
            continue;
        }
        if (code == 2 && expectSectionName) {
            expectSectionName = false;
            if (same(value, "ENTITIES")) inEntities = sawEntities = true;
            continue;
        }
        if (!current || current->kind == Entity::Other) continue;
        switch (code) {
            case 10: current->x1 = number(value); break;
            case 20: current->y1 = number(value); break;
            case 11: current->x2 = number(value); break;
            case 21: current->y2 = number(value); break;
            default: break;
        }
    }
    if (!sawEntities) return 0;
    if (!image) return 1;
    for (const Entity& e : entities) {
        if (e.kind != Entity::PointKind || !e.x1 || !e.y1) continue;
        Point p{static_cast<float>(*e.x1), static_cast<float>(*e.y1), nullptr};
        image->Add(layer, p);
    }
    for (const Entity& e : entities) {
        if (e.kind != Entity::LineKind || !e.x1 || !e.y1 || !e.x2 || !e.y2) continue;
        struct {
            Line head;
            float v[4];
        } rec{{2, 0, nullptr}, {static_cast<float>(*e.x1), static_cast<float>(*e.y1), static_cast<float>(*e.x2),
                                  static_cast<float>(*e.y2)}};
        static_assert(sizeof rec == 32);
        image->Add(layer, rec.head);
    }
    return 1;
}

int DXFToVector(CVectorImage* image, const char* path, int layer) {
    if (!path) return 0;
    std::string text;
    const int rc = plat::ReadInputFile(path, kMaxDxfBytes, text);
    if (rc == plat::kMoreData)
        RMessageBox(static_cast<HWND>(nullptr), TooLargeText(path, kMaxDxfBytes).c_str(), nullptr,
                    MB_OK | MB_ICONERROR);
    if (rc != plat::kOk) return 0;
    return DXFTextToVector(image, text, layer);
}
