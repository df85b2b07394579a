#pragma once
// The report's text as lines: each indented by four spaces per nesting level, ending in CR LF.
#include <string>
#include <string_view>

namespace report {

class THtmlLines {
  public:
    void Line(int level, std::string_view text) {
        text_.append(static_cast<std::size_t>(level) * 4, ' ');
        text_.append(text);
        text_.append("\r\n");
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace report
