// Language files come from the program folder and may be damaged or hostile: parse, query and
// write back arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "i18n/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    i18n::IniDocument doc = i18n::ParseIni(bytes);
    (void)i18n::IniReadString(doc, "FormMain", "Str1", "<d>", 2048);
    (void)i18n::IniReadString(doc, "FormMain", "Str1", "", 3);
    for (const auto& key : i18n::IniSectionKeys(doc, "FormMain")) {
        (void)i18n::IniReadString(doc, "FormMain", key, "", 2048);
    }
    i18n::IniWriteString(doc, "FormMain", "Added", "<text>");
    const auto written = i18n::SerializeIni(doc);
    (void)i18n::ParseIni(written);
    return 0;
}
