#pragma once
// A small streaming JSON writer: objects, arrays, strings, numbers, booleans; two-space indent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The text as a JSON string literal with quotes. Control characters, quotes and backslashes are
// escaped; invalid UTF-8 bytes become U+FFFD so the output is always valid JSON.
std::string JsonQuote(std::string_view text);

class JsonWriter {
  public:
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();
    void String(std::string_view key, std::string_view value);
    void Number(std::string_view key, std::int64_t value);
    void Number(std::string_view key, double value);
    void Bool(std::string_view key, bool value);
    void Strings(std::string_view key, const std::vector<std::string>& values);

    const std::string& Text() const { return out_; }

  private:
    void Key(std::string_view key);
    void NewLine();

    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written yet
};

}  // namespace core
