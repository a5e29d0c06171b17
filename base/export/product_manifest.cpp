// Content manifest of a product folder with MD5 checksums from md5deep.
#include "ProductManifest.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BXMLElement.h"
#include "BXMLFormat.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/process.h"
#include "plat/text.h"
#include "plat/ui/msgbox.h"

namespace {

enum : int { kTextNoMd5deep = 616, kTextErrorCaption = 617 };

// Lists files depth first, as paths relative to the starting folder. f is the folder to read and
// must end with the separator; r is the same place relative to the start, without one. For "/p/"
// holding sub/x.bin the inner call gets f "/p/sub/" and r "sub", and adds "sub/x.bin". The first
// folder that cannot be opened ends the whole walk with its code.
int Walk(const std::string& f, char s, std::vector<std::string>& list, const std::string& r) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(f), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return kSummaryXmlPathNotFound;
        if (ec == std::errc::permission_denied) return kSummaryXmlAccessDenied;
        return kSummaryXmlNotWritten;
    }
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        std::error_code dirEc;
        if (e.is_directory(dirEc)) {
            // Only folders are skipped for a leading dot; a file such as ".x" is still listed.
            if (name.empty() || name[0] == '.') continue;
            const int rc = Walk(f + name + s, s, list, r.empty() ? name : r + s + name);
            if (rc) return rc;
        } else {
            list.push_back(r.empty() ? name : r + s + name);
        }
    }
    return 0;
}

// Runs the tool once per file and remembers when it cannot be started, so one object should serve
// a whole manifest: the warning is then shown once, not for each file.
class Md5Tool {
public:
    // The 32 hexadecimal digits of the file's digest; empty when there is none.
    std::string Digest(const std::string& path) {
        if (m_missing) return std::string();
        std::string out;
        int exitCode = -1;
        int rc = plat::RunProcess({Tool(), "-b", path}, out, exitCode, kMd5TimeLimitMs);
        if (rc == plat::kNotFound || rc == plat::kAccessDenied) {
            m_missing = true;
            RMessageBox(HWND{}, GetResourceString(kTextNoMd5deep),
                        GetResourceString(kTextErrorCaption), MB_OK | MB_ICONWARNING);
            return std::string();
        }
        // A failure on one file leaves m_missing alone, so the next file is tried again.
        if (rc != plat::kOk || exitCode != 0 || out.size() < 32) return std::string();
        for (int i = 0; i < 32; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(out[static_cast<size_t>(i)])))
                return std::string();
        return out.substr(0, 32);
    }

private:
    // A copy beside the program wins; otherwise the bare name is left for the system to find.
    static std::string Tool() {
        const std::string beside = plat::ProgramFolder() + "/Auxiliary Data/md5deep";
        return plat::FileExists(beside) ? beside : std::string("md5deep");
    }
    bool m_missing = false;
};

// A fresh identifier; without one, an identifier that is still unique within the manifest.
std::string NewId(int index) {
    std::string id;
    if (bCreateGUID(id) && id.size() == 36) return id;
    char buf[40];
    // The layout has 36 characters like a real identifier. Index 0 ends in 000000000001 and index
    // 9 in 00000000000A.
    std::snprintf(buf, sizeof buf, "00000000-0000-0000-0000-%012X",
                  static_cast<unsigned>(index + 1));
    return buf;
}

// The text is stored unescaped, so a caller passing arbitrary text must escape it first.
void Child(BXMLElementW& parent, const wchar_t* name, const std::wstring& text) {
    BXMLElementW* e = parent.iAddEl();
    if (!e) return;
    e->m_wstrName = name;
    e->m_wstrText = text;
}

}  // namespace

// Walks the folder, builds the tree in memory and writes it last, so a failed walk writes nothing.
// The folder must end with the separator, because relative paths are appended to it directly.
int iCreateSummaryXML(CString& folder, CString& fileName, char separator, int withMd5) {
    const std::string f = folder.GetString();
    std::vector<std::string> list;
    const int rc = Walk(f, separator, list, std::string());
    if (rc) return rc;

    BXMLElementW root;
    root.m_wstrName = L"PRODUCT_CONTENT";
    Child(root, L"Version", L"0.1");
    BXMLElementW* files = root.iAddEl();
    if (!files) return kSummaryXmlNotWritten;
    files->m_wstrName = L"Files";
    Child(*files, L"nCount", std::to_wstring(list.size()));
    Md5Tool md5;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& p = list[i];
        const size_t k = p.rfind(separator);
        // "sub/x.bin" has its last separator at 3 and splits into "sub" and "x.bin"; a name
        // without one gets an empty folder.
        const bool sub = k != std::string::npos && k > 0;
        const std::string dir = sub ? p.substr(0, k) : std::string();
        const std::string name = sub ? p.substr(k + 1) : p;
        BXMLElementW* file = files->iAddEl();
        if (!file) return kSummaryXmlNotWritten;
        file->m_wstrName = L"File";
        Child(*file, L"ID", plat::Utf8ToWide(NewId(static_cast<int>(i))));
        // The tree is written as it stands: names from the file system are escaped here.
        Child(*file, L"cName", wstrEscapeXml(plat::Utf8ToWide(name)));
        Child(*file, L"cFolder", wstrEscapeXml(plat::Utf8ToWide(dir)));
        // Thirty-two zeros mean that no checksums were asked for; an empty value means that one
        // was asked for and could not be had.
        Child(*file, L"MD5",
              withMd5 ? plat::Utf8ToWide(md5.Digest(f + p)) : std::wstring(32, L'0'));
    }
    const std::string out = f + separator + fileName.GetString();
    return root.iSaveToFileUTF8(out.c_str()) == 0 ? kSummaryXmlDone : kSummaryXmlNotWritten;
}
