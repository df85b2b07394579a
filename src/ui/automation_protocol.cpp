/*
 * Turns automation requests, answers and component descriptions into text and back, without any
 * input or output of its own. Requests are split word by word, with the last argument of some
 * verbs taking the rest of the line. Items travel as flat JSON objects, written by string building
 * and read by a small forward-only reader, with shared key tables keeping both directions in step.
 * Parsing is strict: a request or item with one bad part yields nothing at all, while a list drops
 * just the lines that fail.
 */
#include "ui/automation_protocol.h"

#include "core/json_writer.h"
#include "core/text.h"

#include <charconv>
#include <cstdio>

namespace ui::automation {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

bool IsBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view s) {
    return core::TrimView(s, kBlanks);
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
    // Trimming again after the word is cut off lets callers test rest.empty() to find surplus
    // arguments. Both views still point into the caller's text, so they are copied before being
    // stored in a request.
    rest = TrimBlanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = TrimBlanks(rest.substr(end));
    return word;
}

// Accepts a number only if it uses up the whole text, so "12x" fails, as do an empty text and a
// value too large for T. An unsigned T also refuses a minus sign. On failure out may already have
// been changed: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Minimal JSON reader for the flat objects FormatItem writes.
class TJsonReader {
  public:
    // Keeps a view, so the text must outlive the reader. The position only moves forward, and a
    // failed read is not undone; callers give up on the whole item instead.
    explicit TJsonReader(std::string_view text) : s_(text) {}

    // Skips blanks before looking, which allows them between any two tokens. On a mismatch the
    // character stays for the next call.
    bool Eat(char c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == s_.size();
    }
    // Reads a quoted string and resolves its escapes. Other bytes are copied as they are, so UTF-8
    // text passes through unchanged. An unclosed string or an unknown escape gives false, with out
    // holding what was read up to then.
    bool String(std::string& out) {
        if (!Eat('"')) {
            return false;
        }
        out.clear();
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) {
                return false;
            }
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    const auto code =
                        pos_ + 4 <= s_.size() ? core::ParseHex(s_.substr(pos_, 4)) : std::nullopt;
                    // Only control characters are written escaped; they are one byte in UTF-8.
                    if (!code || *code >= 0x80) {
                        return false;
                    }
                    pos_ += 4;
                    out += static_cast<char>(*code);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // A bare token: number, true, false, null.
    std::string_view Token() {
        // Stops in front of the separator without taking it, so that the following Eat can check
        // for a comma or a closing bracket. The result may be empty, which ParseBool and
        // ParseNumber both refuse.
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']' &&
               !IsBlank(s_[pos_])) {
            ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }
    bool Peek(char c) {
        SkipBlanks();
        return pos_ < s_.size() && s_[pos_] == c;
    }

  private:
    void SkipBlanks() {
        while (pos_ < s_.size() && IsBlank(s_[pos_])) {
            ++pos_;
        }
    }
    std::string_view s_;
    std::size_t pos_ = 0;
};

bool ParseBool(std::string_view token, bool& out) {
    if (token == "true") {
        out = true;
        return true;
    }
    if (token == "false") {
        out = false;
        return true;
    }
    return false;
}

// Takes exactly '#' and six digits: "#069950" becomes 0x069950. The length test comes first, so
// text[0] is read only when it exists.
bool ParseColor(const std::string& text, std::uint32_t& out) {
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    const auto value = core::ParseHex(std::string_view(text).substr(1));
    if (value) {
        out = static_cast<std::uint32_t>(*value);
    }
    return value.has_value();
}

// Optional fields written only when set, in this order after the fixed ones.
struct TFlagField {
    // Pairs a JSON key with the member that holds it. ReadField and FormatItem both loop over
    // these tables, so a new entry is read and written without further code.
    const char* key;
    std::optional<bool> TItem::*member;
};
constexpr TFlagField kFlagFields[] = {
    {"down", &TItem::down},
    {"enabled", &TItem::enabled},
    {"checked", &TItem::checked},
};
struct TTextField {
    const char* key;
    std::optional<std::string> TItem::*member;
};
constexpr TTextField kTextFields[] = {
    {"instruction", &TItem::instruction},
    {"content", &TItem::content},
    {"footer", &TItem::footer},
};

// Reads the value of one key into the item; false for an unknown key or a malformed value.
bool ReadField(TJsonReader& r, const std::string& key, TItem& item, bool& haveName) {
    // A key that comes twice overwrites the earlier value. haveName records that the key was
    // present, so an empty name still counts as one.
    if (key == "name" || key == "class" || key == "caption" || key == "color") {
        std::string value;
        if (!r.String(value)) {
            return false;
        }
        if (key == "name") {
            item.name = std::move(value);
            haveName = true;
        } else if (key == "class") {
            item.className = std::move(value);
        } else if (key == "caption") {
            item.caption = std::move(value);
        } else {
            std::uint32_t color = 0;
            if (!ParseColor(value, color)) {
                return false;
            }
            item.color = color;
        }
        return true;
    }
    if (key == "visible") {
        return ParseBool(r.Token(), item.visible);
    }
    for (const auto& field : kFlagFields) {
        if (key == field.key) {
            // Read into a local first, so the optional is filled only by a valid token.
            bool value = false;
            if (!ParseBool(r.Token(), value)) {
                return false;
            }
            item.*field.member = value;
            return true;
        }
    }
    for (const auto& field : kTextFields) {
        if (key == field.key) {
            std::string value;
            if (!r.String(value)) {
                return false;
            }
            item.*field.member = std::move(value);
            return true;
        }
    }
    if (key == "id") {
        int value = 0;
        if (!ParseNumber(r.Token(), value)) {
            return false;
        }
        item.id = value;
        return true;
    }
    if (key == "bounds") {
        // The array order is left, top, width, height, the same as FormatItem writes. Exactly four
        // numbers are needed: a fifth would leave a comma where the closing bracket is expected.
        int* fields[] = {&item.left, &item.top, &item.width, &item.height};
        if (!r.Eat('[')) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if ((i > 0 && !r.Eat(',')) || !ParseNumber(r.Token(), *fields[i])) {
                return false;
            }
        }
        return r.Eat(']');
    }
    // An unknown key makes ParseItem refuse the whole object, so a writer that adds a key needs a
    // reader that knows it.
    return false;
}

}  // namespace

// Verbs are compared exactly, including case. Each branch checks its own arguments before
// returning, so a caller never gets a partly filled request.
std::optional<TRequest> ParseRequest(std::string_view line) {
    std::string_view rest = line;
    const std::string_view verb = NextWord(rest);
    TRequest request;
    if (verb == "list" || verb == "quit") {
        if (!rest.empty()) {
            return std::nullopt;
        }
        request.kind = verb == "list" ? TRequestKind::List : TRequestKind::Quit;
        return request;
    }
    if (verb == "click") {
        request.kind = TRequestKind::Click;
        // The name is a single word here: "click Button1 now" leaves "now" in rest and is refused.
        request.name = std::string(NextWord(rest));
        if (request.name.empty() || !rest.empty()) {
            return std::nullopt;
        }
        return request;
    }
    if (verb == "screenshot") {
        request.kind = TRequestKind::Screenshot;
        // The path is the remaining text with its inner blanks; quotes would become part of it.
        request.path = std::string(rest);
        if (request.path.empty()) {
            return std::nullopt;
        }
        return request;
    }
    if (verb == "menu-choose" || verb == "dialog-press") {
        // Item and button texts may hold blanks: the rest of the line is the text.
        request.kind = verb == "menu-choose" ? TRequestKind::MenuChoose : TRequestKind::DialogPress;
        request.name = std::string(rest);
        if (request.name.empty()) {
            return std::nullopt;
        }
        return request;
    }
    if (verb == "wait-visible") {
        request.kind = TRequestKind::WaitVisible;
        request.name = std::string(NextWord(rest));
        const std::string_view ms = NextWord(rest);
        // A missing timeout arrives as an empty word, which ParseNumber refuses, so it needs no
        // test of its own.
        if (request.name.empty() || !rest.empty() || !ParseNumber(ms, request.timeoutMs)) {
            return std::nullopt;
        }
        return request;
    }
    if (verb == "set") {
        // The value is the rest of the line, blanks inside kept; an empty value clears the property.
        request.kind = TRequestKind::Set;
        request.name = std::string(NextWord(rest));
        request.property = std::string(NextWord(rest));
        request.value = std::string(rest);
        // Only the value may be missing: "set Edit1 Text" is valid and gives an empty value.
        if (request.name.empty() || request.property.empty()) {
            return std::nullopt;
        }
        return request;
    }
    return std::nullopt;
}

// Writes the line ParseRequest reads. Texts go in unescaped, so names for click, wait-visible and
// set, and the property, must be single words to read back as the same request.
std::string FormatRequest(const TRequest& request) {
    switch (request.kind) {
        case TRequestKind::List:
            return "list";
        case TRequestKind::Quit:
            return "quit";
        case TRequestKind::Click:
            return "click " + request.name;
        case TRequestKind::Screenshot:
            return "screenshot " + request.path;
        case TRequestKind::WaitVisible:
            return "wait-visible " + request.name + " " + std::to_string(request.timeoutMs);
        case TRequestKind::MenuChoose:
            return "menu-choose " + request.name;
        case TRequestKind::DialogPress:
            return "dialog-press " + request.name;
        case TRequestKind::Set: {
            std::string line = "set ";
            line.append(request.name).append(" ").append(request.property);
            // Without a value the line ends after the property, with no trailing blank.
            if (!request.value.empty()) {
                line.append(" ").append(request.value);
            }
            return line;
        }
    }
    // Reached only if kind holds a value outside the enumeration.
    return {};
}

// Name, class, visible and bounds are written for every item; an optional field appears only when
// it has a value, so an unset one stays distinct from false or empty text after reading.
std::string FormatItem(const TItem& item) {
    std::string out =
        "{\"name\":" + core::JsonQuote(item.name) + ",\"class\":" + core::JsonQuote(item.className);
    if (item.caption) {
        out += ",\"caption\":" + core::JsonQuote(*item.caption);
    }
    out += std::string(",\"visible\":") + (item.visible ? "true" : "false");
    out += ",\"bounds\":[" + std::to_string(item.left) + "," + std::to_string(item.top) + "," +
           std::to_string(item.width) + "," + std::to_string(item.height) + "]";
    if (item.color) {
        char buf[16];
        // The mask limits the colour to six digits, so '#', the digits and the closing zero take 8
        // of the 16 bytes.
        std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(*item.color & 0xFFFFFF));
        out += std::string(",\"color\":\"") + buf + "\"";
    }
    for (const auto& field : kFlagFields) {
        if (const auto& value = item.*field.member) {
            out += std::string(",\"") + field.key + "\":" + (*value ? "true" : "false");
        }
    }
    if (item.id) {
        out += ",\"id\":" + std::to_string(*item.id);
    }
    for (const auto& field : kTextFields) {
        if (const auto& value = item.*field.member) {
            out += std::string(",\"") + field.key + "\":" + core::JsonQuote(*value);
        }
    }
    out += "}";
    return out;
}

// Keys may come in any order, but name is required; the other fields keep their defaults when
// absent.
std::optional<TItem> ParseItem(std::string_view json) {
    TJsonReader r(json);
    TItem item;
    bool haveName = false;
    if (!r.Eat('{')) {
        return std::nullopt;
    }
    // An empty object has no key to read, so the loop is skipped; it is then refused below for its
    // missing name. A comma before the closing brace fails too, as the loop expects another key
    // after it.
    if (!r.Peek('}')) {
        do {
            std::string key;
            if (!r.String(key) || !r.Eat(':')) {
                return std::nullopt;
            }
            if (!ReadField(r, key, item, haveName)) {
                return std::nullopt;
            }
        } while (r.Eat(','));
    }
    // Text after the closing brace also makes the item invalid.
    if (!r.Eat('}') || !r.AtEnd() || !haveName) {
        return std::nullopt;
    }
    return item;
}

// Ends the payload with a line break unless it has one already; an empty payload gives just "ok"
// and its line break.
std::string OkAnswer(std::string_view payload) {
    std::string out = "ok\n";
    out += payload;
    if (!payload.empty() && payload.back() != '\n') {
        out += '\n';
    }
    return out;
}

// ParseAnswer takes the reason from the first line only, so each line break character becomes a
// blank: "a\r\nb" turns into "a", two blanks and "b".
std::string ErrorAnswer(std::string_view reason) {
    std::string out = "error: ";
    for (const char c : reason) {
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    out += '\n';
    return out;
}

// Only the first line decides the outcome, and trimming it also accepts "ok" followed by "\r\n".
// The payload after it is kept untrimmed. Any other first line leaves ok false with a reason in
// the payload.
TAnswer ParseAnswer(std::string_view text) {
    TAnswer answer;
    const std::size_t eol = text.find('\n');
    const std::string_view first = TrimBlanks(text.substr(0, eol));
    if (first == "ok") {
        answer.ok = true;
        answer.payload = eol == std::string_view::npos ? std::string() : std::string(text.substr(eol + 1));
    } else if (first.substr(0, 6) == "error:") {
        answer.payload = std::string(TrimBlanks(first.substr(6)));
    } else {
        answer.payload = "malformed answer";
    }
    return answer;
}

// Blank lines do not parse as items and drop out like any other unreadable line, so the result may
// be shorter than the number of lines.
std::vector<TItem> ParseList(std::string_view payload) {
    std::vector<TItem> items;
    while (!payload.empty()) {
        const std::size_t eol = payload.find('\n');
        const std::string_view line = payload.substr(0, eol);
        if (auto item = ParseItem(TrimBlanks(line))) {
            items.push_back(std::move(*item));
        }
        if (eol == std::string_view::npos) {
            break;
        }
        // Moves past the line break. A payload that ends with one becomes empty here, which ends
        // the loop; a last line without one leaves through the break above.
        payload.remove_prefix(eol + 1);
    }
    return items;
}

}  // namespace ui::automation
