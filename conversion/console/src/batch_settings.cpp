#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "BatchSettings.h"
#include "ProfileText.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/status.h"

const char* const kBatchSectionList = "FilesList";
const char* const kBatchSectionInputs = "InputFiles";
const char* const kBatchSectionOutputs = "OutputFiles";

namespace {

constexpr const char* kAbsent = "QQ";
constexpr const char* kInputCountKey = "NumberOfInputImages";
constexpr const char* kOutputCountKey = "NumberOfOutputImages";
constexpr const char* kInputTypeKey = "InputImagesType";
constexpr const char* kOutputTypeKey = "OutputImagesType";
constexpr char kNumero = static_cast<char>(0xB9);

// A sign and leading digits; no digits give 0; beyond the int range the nearest end.
int LeadingNumber(const std::string& v) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-n);
    return static_cast<int>(n > INT_MAX ? INT_MAX : n);
}

// One value as the readers ask for it: absent (missing or "QQ"), or refused when too long.
class ValueReader {
public:
    ValueReader(const ProfileText& text, BatchReadResult& result) : text_(text), result_(result) {}

    std::optional<std::string> Get(const char* section, const std::string& key) {
        std::optional<std::string> v = text_.Value(section, key);
        if (!v || *v == kAbsent) return std::nullopt;
        if (v->size() > kBatchMaxValueBytes) {
            Refuse("the value of '" + Printable(key) + "' in [" + section + "] is " +
                   std::to_string(v->size()) + " bytes long, more than " +
                   std::to_string(kBatchMaxValueBytes));
            return std::nullopt;
        }
        if (v->find('\0') != std::string::npos) {
            Refuse("the value of '" + Printable(key) + "' in [" + section + "] holds a zero byte");
            return std::nullopt;
        }
        return v;
    }
    void Number(const char* key, int& out) {
        if (auto v = Get(kBatchSectionList, key)) out = LeadingNumber(*v);
    }
    void Refuse(const std::string& why) {
        if (result_.status != kBatchReadOk) return;
        result_.status = kBatchReadRefused;
        result_.message = "Settings refused: " + why;
    }
    bool Failed() const { return result_.status != kBatchReadOk; }

private:
    // The key as a UTF-8 text: the numero byte shown as the sign it stands for.
    static std::string Printable(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == kNumero)
                out += "\u2116";
            else
                out += c;
        }
        return out;
    }

    const ProfileText& text_;
    BatchReadResult& result_;
};

bool CountAllowed(ValueReader& reader, const char* what, int count) {
    if (count <= kBatchMaxPaths) return true;
    reader.Refuse(std::to_string(count) + " " + what + " files, more than " +
                  std::to_string(kBatchMaxPaths));
    return false;
}

bool NeedsQuotes(const std::string& v) {
    if (v.empty()) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    if (blank(v.front()) || blank(v.back())) return true;
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// The encoding whose byte-order mark starts the text, or null.
const char* ByteOrderMark(const std::string& bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return "UTF-8";
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "UTF-16";
    return nullptr;
}

BatchReadResult Unreadable(const std::string& file, const std::string& why) {
    BatchReadResult result;
    result.status = kBatchReadUnreadable;
    result.message = "Settings unreadable: '" + file + "' " + why;
    return result;
}

}  // namespace

std::string BatchInputKey(int index) {
    return std::string("InputPathName ") + kNumero + std::to_string(index);
}

std::string BatchOutputKey(int index) {
    return std::string("OutputPathName ") + kNumero + std::to_string(index);
}

BatchReadResult ParseBatchSettings(const std::string& bytes, BatchSettings& s,
                                   const std::function<bool(const std::string&)>& inputExists) {
    BatchReadResult result;
    if (const char* mark = ByteOrderMark(bytes)) {
        result.status = kBatchReadUnreadable;
        result.message = std::string("Settings unreadable: the file starts with a ") + mark +
                         " byte-order mark; save it as plain text without one";
        return result;
    }
    const ProfileText text(bytes);
    ValueReader reader(text, result);
    reader.Number(kInputCountKey, s.inputCount);
    reader.Number(kOutputCountKey, s.outputCount);
    reader.Number(kInputTypeKey, s.inputType);
    reader.Number(kOutputTypeKey, s.outputType);
    if (reader.Failed()) return result;
    if (!CountAllowed(reader, "input", s.inputCount) ||
        !CountAllowed(reader, "output", s.outputCount))
        return result;

    s.inputs.assign(static_cast<size_t>(std::max(s.inputCount, 0)), std::string());
    for (int i = 0; i < s.inputCount; ++i) {
        if (auto v = reader.Get(kBatchSectionInputs, BatchInputKey(i))) s.inputs[i] = *v;
        if (reader.Failed()) return result;
        if (inputExists && !inputExists(s.inputs[i])) {
            result.status = kBatchReadMissingInput;
            result.missing = s.inputs[i];
            return result;
        }
    }
    s.outputs.assign(static_cast<size_t>(std::max(s.outputCount, 0)), std::string());
    for (int i = 0; i < s.outputCount; ++i) {
        if (auto v = reader.Get(kBatchSectionOutputs, BatchOutputKey(i))) s.outputs[i] = *v;
        if (reader.Failed()) return result;
    }
    return result;
}

BatchReadResult ReadBatchSettings(const std::string& file, BatchSettings& settings,
                                  const std::function<bool(const std::string&)>& inputExists) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return Unreadable(file, "does not exist");
    if (fs::is_directory(status)) return Unreadable(file, "is a folder, not a settings file");
    // A FIFO or device is refused without being waited on; at most one byte beyond the limit
    // is read, enough to know the file is too large.
    std::string bytes;
    const int rc = plat::ReadInputFile(file, kBatchSettingsMaxBytes, bytes);
    if (rc == plat::kNotFound) return Unreadable(file, "does not exist");
    if (rc == plat::kAccessDenied)
        return Unreadable(file, plat::bRegularInput(file) ? "cannot be opened for reading"
                                                          : "is not a regular file");
    if (rc == plat::kMoreData) {
        BatchReadResult result;
        result.status = kBatchReadRefused;
        result.message = "Settings refused: the file is larger than " +
                         std::to_string(kBatchSettingsMaxBytes) + " bytes";
        return result;
    }
    if (rc != plat::kOk) return Unreadable(file, "cannot be read");
    return ParseBatchSettings(bytes, settings, inputExists);
}

bool WriteBatchSettings(const std::string& file, const BatchSettings& s, std::string& message) {
    message.clear();
    const auto refuse = [&](const std::string& why) {
        message = "Settings not written: " + why;
        return false;
    };
    if (s.inputs.size() > static_cast<size_t>(kBatchMaxPaths))
        return refuse(std::to_string(s.inputs.size()) + " input files, more than " +
                      std::to_string(kBatchMaxPaths));
    if (s.outputs.size() > static_cast<size_t>(kBatchMaxPaths))
        return refuse(std::to_string(s.outputs.size()) + " output files, more than " +
                      std::to_string(kBatchMaxPaths));
    for (const auto* list : {&s.inputs, &s.outputs}) {
        for (const std::string& p : *list) {
            if (p.size() + (NeedsQuotes(p) ? 2 : 0) > kBatchMaxValueBytes)
                return refuse("the path '" + p.substr(0, 60) + "...' is longer than " +
                              std::to_string(kBatchMaxValueBytes) + " bytes");
            const std::string breaks("\r\n\0", 3);
            if (p.find_first_of(breaks) != std::string::npos)
                return refuse("the path '" + p.substr(0, p.find_first_of(breaks)) +
                              "...' holds a line break or a zero byte");
        }
    }

    std::error_code ec;
    std::filesystem::remove(file, ec);  // always written from scratch
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return refuse("cannot create " + file);
    const auto line = [&](const std::string& key, const std::string& value) {
        out << key << '=' << (NeedsQuotes(value) ? "\"" + value + "\"" : value) << '\n';
        return static_cast<bool>(out);
    };
    const auto section = [&](const char* name) {
        out << '[' << name << "]\n";
        return static_cast<bool>(out);
    };
    bool ok = section(kBatchSectionList) && line(kInputCountKey, std::to_string(s.inputs.size())) &&
              line(kOutputCountKey, std::to_string(s.outputs.size())) &&
              line(kInputTypeKey, std::to_string(s.inputType)) &&
              line(kOutputTypeKey, std::to_string(s.outputType));
    if (ok && !s.inputs.empty()) ok = section(kBatchSectionInputs);
    for (size_t i = 0; ok && i < s.inputs.size(); ++i)
        ok = line(BatchInputKey(static_cast<int>(i)), s.inputs[i]);
    if (ok && !s.outputs.empty()) ok = section(kBatchSectionOutputs);
    for (size_t i = 0; ok && i < s.outputs.size(); ++i)
        ok = line(BatchOutputKey(static_cast<int>(i)), s.outputs[i]);
    if (ok) {
        out.flush();
        ok = static_cast<bool>(out);
    }
    if (!ok) message = GetResourceString(206).str();  // "Error of project writing !"
    return ok;
}
