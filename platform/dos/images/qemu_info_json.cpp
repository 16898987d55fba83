// SPDX-License-Identifier: Apache-2.0
#include "qemu_info_json.h"

#include <cstdint>

namespace dos {

namespace {

// Objects and arrays nested deeper than this make the read fail; the outermost object is depth 1,
// so 64 levels of nesting are accepted.
constexpr int kDeepest = 64;

// Walks text_ once with the cursor at_, checking the whole grammar by recursive descent, but
// records only object members whose value is a string, appending them to members_ with the depth
// of the object that holds them.
class Reader {
public:
    Reader(std::string_view text, std::vector<JsonStringMember> *members) : text_(text), members_(members) {}

    // The text must open with an object and hold nothing but whitespace after it, so "{} x" or a
    // bare array fails.
    bool document()
    {
        skipSpace();
        if (!peek('{') || !value(0))
            return false;
        skipSpace();
        return at_ == text_.size();
    }

private:
    // Containers raise the depth by one; a string that is an array element is parsed into a
    // throwaway, so only object members are kept. Any other first character goes to number(),
    // which fails when it finds no digit.
    bool value(int depth)
    {
        skipSpace();
        if (at_ >= text_.size())
            return false;
        switch (text_[at_]) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': {
            std::string ignored;
            return string(&ignored);
        }
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }

    // Entered with the cursor on '{'; the depth is checked before anything is consumed. A trailing
    // comma fails, because after ',' the next key must start with '"'.
    bool object(int depth)
    {
        if (depth > kDeepest)
            return false;
        ++at_;
        skipSpace();
        if (take('}'))
            return true;
        do {
            skipSpace();
            std::string key;
            if (!peek('"') || !string(&key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            // A string value is recorded at this object's depth; any other value is parsed by
            // value(depth), which puts members of nested objects one level deeper.
            if (peek('"')) {
                JsonStringMember member{std::move(key), "", depth};
                if (!string(&member.value))
                    return false;
                members_->push_back(std::move(member));
            } else if (!value(depth)) {
                return false;
            }
            skipSpace();
        } while (take(','));
        return take('}');
    }

    // Same shape as object(); "[1,]" fails because value() on ']' reaches number() and finds no
    // digit.
    bool array(int depth)
    {
        if (depth > kDeepest)
            return false;
        ++at_;
        skipSpace();
        if (take(']'))
            return true;
        do {
            if (!value(depth))
                return false;
            skipSpace();
        } while (take(','));
        return take(']');
    }

    // Entered on the opening quote. Raw control characters below 0x20 and unknown escapes fail,
    // bytes from 0x80 up are copied unchanged, and text that ends before the closing quote fails
    // at the last return.
    bool string(std::string *out)
    {
        ++at_;
        while (at_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\') {
                *out += char(c);
                continue;
            }
            if (at_ >= text_.size())
                return false;
            const char escaped = text_[at_++];
            switch (escaped) {
            case '"': case '\\': case '/': *out += escaped; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u':
                if (!codePoint(out))
                    return false;
                break;
            default: return false;
            }
        }
        return false;
    }

    // Reads exactly four hex digits of either case; "00e9" gives 0xE9. at_ never passes the text's
    // size, so the subtraction cannot wrap.
    bool hex4(uint32_t *value)
    {
        if (text_.size() - at_ < 4)
            return false;
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const uint32_t digit = c >= '0' && c <= '9'   ? uint32_t(c - '0')
                                   : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                                   : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                                          : 16;
            if (digit == 16)
                return false;
            result = result << 4 | digit;
        }
        *value = result;
        return true;
    }

    // After "\u": one code point, a surrogate pair as one.
    bool codePoint(std::string *out)
    {
        uint32_t code = 0;
        // A low surrogate with no high one before it is refused here.
        if (!hex4(&code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Encodes as UTF-8 in one to four bytes; 0xE9 becomes C3 A9.
        if (code < 0x80) {
            *out += char(code);
        } else if (code < 0x800) {
            *out += char(0xC0 | code >> 6);
            *out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += char(0xE0 | code >> 12);
            *out += char(0x80 | (code >> 6 & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        } else {
            *out += char(0xF0 | code >> 18);
            *out += char(0x80 | (code >> 12 & 0x3F));
            *out += char(0x80 | (code >> 6 & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    // Numbers are skipped, not valued: their characters and at least one digit.
    bool number()
    {
        bool digit = false;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c >= '0' && c <= '9')
                digit = true;
            else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
                break;
            ++at_;
        }
        return digit;
    }

    bool word(std::string_view expected)
    {
        // substr clamps at the text's end, so a word cut short simply compares unequal.
        if (text_.substr(at_, expected.size()) != expected)
            return false;
        at_ += expected.size();
        return true;
    }

    void skipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++at_;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::vector<JsonStringMember> *members_;
};

bool NamesAFile(const std::string &key)
{
    return key == "filename" || key == "backing-filename" || key == "full-backing-filename" || key == "data-file";
}

}  // namespace

bool ReadJsonStringMembers(std::string_view text, std::vector<JsonStringMember> *members)
{
    // Members are gathered into a local vector so that on failure the caller's vector is left
    // untouched, not half filled.
    std::vector<JsonStringMember> found;
    if (!Reader(text, &found).document())
        return false;
    *members = std::move(found);
    return true;
}

bool ReadQemuImageInfo(std::string_view text, QemuImageInfo *info)
{
    std::vector<JsonStringMember> members;
    if (!ReadJsonStringMembers(text, &members))
        return false;
    QemuImageInfo result;
    // Every file-naming key at any depth goes into names; the else-if chain then puts each member
    // into at most one other field. An outermost "filename" lands only in names, nested "format"
    // keys are ignored, and a repeated outermost key overwrites the earlier one. For
    // {"filename":"a","format":"qcow2","x":{"data-file":"d"}}: names [a, d], dataFiles [d], parts
    // empty.
    for (JsonStringMember &member : members) {
        const bool outermost = member.depth == 1;
        if (NamesAFile(member.key))
            result.names.push_back(member.value);
        if (outermost && member.key == "format")
            result.format = member.value;
        else if (outermost && member.key == "full-backing-filename")
            result.backing = member.value;
        else if (outermost && member.key == "backing-filename-format")
            result.backingFormat = member.value;
        else if (member.key == "data-file")
            result.dataFiles.push_back(member.value);
        else if (!outermost && member.key == "filename")
            result.parts.push_back(member.value);
    }
    // A format given as "" fails the same as one that is absent.
    if (result.format.empty())
        return false;
    *info = std::move(result);
    return true;
}

}  // namespace dos
