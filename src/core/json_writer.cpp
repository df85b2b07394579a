/*
 * Builds indented JSON text piece by piece in out_. first_ is a stack with one flag per open
 * object or array, true until the first member is written. Key runs before each value and uses the
 * flag to place the comma, line break and name, so the value methods only append their own text.
 * Each Begin call needs its End call, which pops the flag.
 */
#include "core/json_writer.h"

#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace core {

std::string JsonQuote(std::string_view text) {
    // A round trip through UTF-16 replaces malformed sequences.
    const std::string clean = Utf16ToUtf8(Utf8ToUtf16(text));
    std::string out = "\"";
    for (char c : clean) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are copied and not taken for control
        // characters where char is signed.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::NewLine() {
    out_ += '\n';
    // Two spaces per open level; the End methods pop first, so the closing bracket lines up with
    // its opening line.
    out_.append(2 * first_.size(), ' ');
}

void JsonWriter::Key(std::string_view key) {
    if (!first_.empty()) {
        if (!first_.back()) {
            out_ += ",";
        }
        first_.back() = false;
        NewLine();
        // Array elements come with an empty key; outside a container the key is ignored.
        if (!key.empty()) {
            out_ += JsonQuote(key) + ": ";
        }
    }
}

void JsonWriter::BeginObject(std::string_view key) {
    Key(key);
    out_ += "{";
    first_.push_back(true);
}

void JsonWriter::EndObject() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
        NewLine();
    }
    out_ += "}";
    if (first_.empty()) {
        out_ += "\n";
    }
}

void JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    out_ += "[";
    first_.push_back(true);
}

void JsonWriter::EndArray() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
        NewLine();
    }
    out_ += "]";
}

void JsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    out_ += JsonQuote(value);
}

void JsonWriter::Number(std::string_view key, std::int64_t value) {
    Key(key);
    out_ += std::to_string(value);
}

void JsonWriter::Number(std::string_view key, double value) {
    Key(key);
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char buf[40];
    // Seventeen significant digits bring back the same double when read: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    out_ += buf;
}

void JsonWriter::Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
}

void JsonWriter::Strings(std::string_view key, const std::vector<std::string>& values) {
    BeginArray(key);
    for (const auto& v : values) {
        String({}, v);
    }
    EndArray();
}

}  // namespace core
