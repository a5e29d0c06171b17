/*
 * Converts text between UTF-8, single-byte code pages, wide strings and UTF-16. Code page
 * conversions run through iconv in Convert, while the wide and UTF-16 ones are worked out here
 * with DecodeUtf8 and EncodeUtf8. DecodeUtf8 decides what counts as well-formed UTF-8, and it
 * moves the caller's index on even when it fails, so loops over malformed input still end.
 * Malformed input does not stop a conversion: it becomes U+FFFD or the replacement that the caller
 * names.
 */
#include "plat/text.h"

#include <cerrno>
#include <iconv.h>

namespace plat {
namespace {

const char* IconvName(CodePage cp) {
    switch (cp) {
        case CodePage::Cp1251:
            return "CP1251";
        case CodePage::Cp866:
            return "CP866";
        case CodePage::Utf8:
            break;
    }
    return "UTF-8";
}

// Decodes one UTF-8 sequence at s[i]; returns the code point or -1 and advances i.
long DecodeUtf8(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len;
    long cp;
    if (b < 0x80) {
        ++i;
        return b;
    }
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        ++i;
        return -1;
    }
    // The whole sequence must lie inside s before a continuation byte is read. A lead byte E2 at
    // the very end asks for three bytes, fails here and counts as one bad byte.
    if (i + len > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped, so the byte that broke the sequence is tried again as a
        // start: C3 41 gives -1 and then 'A'.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, which is
    // below 0x80, so this overlong form is refused.
    static const long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return cp;
}

void EncodeUtf8(long cp, std::string& out) {
    // Surrogates and values out of range become U+FFFD, so the output stays valid UTF-8 whatever
    // number comes in. WideToUtf8 relies on this, as it passes its characters on unchecked.
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Runs iconv over the whole input; an unconvertible or invalid input sequence becomes
// `replacement` and conversion goes on one byte (or one UTF-8 sequence) further.
std::string Convert(std::string_view in, const char* to, const char* from, bool fromUtf8,
                    const std::string& replacement) {
    iconv_t cd = iconv_open(to, from);
    // With no converter for this pair, the input bytes come back unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // iconv may have converted a good part before it reports an error, so those bytes are kept
        // before r is looked at.
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // A full buf is no fault of the text: src and srcLeft already stand behind what was
            // consumed, and the next pass starts with buf empty.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip the offending sequence.
            size_t skip = 1;
            if (fromUtf8) {
                size_t i = 0;
                std::string_view rest(src, srcLeft);
                // Run only for the index it moves. A valid character that the target lacks is
                // skipped at its full length, so a two-byte letter leaves one replacement and not
                // two; a malformed byte is skipped alone.
                DecodeUtf8(rest, i);
                skip = i;
            }
            out += replacement;
            src += skip;
            srcLeft -= skip;
            // Puts the converter back into its initial state, since the input was moved on by
            // hand.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string ToUtf8(std::string_view text, CodePage from) {
    if (from == CodePage::Utf8) return std::string(text);
    return Convert(text, "UTF-8", IconvName(from), false, "\xEF\xBF\xBD");
}

std::string FromUtf8(std::string_view utf8, CodePage to, char replacement) {
    if (to == CodePage::Utf8) return std::string(utf8);
    return Convert(utf8, IconvName(to), "UTF-8", true, std::string(1, replacement));
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    // The byte count is an upper bound, as each decoded step uses at least one byte and adds one
    // character.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long cp = DecodeUtf8(utf8, i);
        out += static_cast<wchar_t>(cp < 0 ? 0xFFFD : cp);
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) EncodeUtf8(static_cast<long>(c), out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long cp = DecodeUtf8(utf8, i);
        if (cp < 0) cp = 0xFFFD;
        // Code points above 0xFFFF need two units: U+1F600 leaves 0xF600, whose upper bits 0x3D
        // give D83D and whose lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        long c = s[i];
        // A high unit is joined only with a low unit directly behind it; the length test comes
        // first to keep that look ahead inside s. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A half without its partner becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        EncodeUtf8(c, out);
    }
    return out;
}

// Stops at the first malformed sequence. An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (DecodeUtf8(s, i) < 0) return false;
    }
    return true;
}

}  // namespace plat
