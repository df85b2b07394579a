/*
 * Turns firmware tables and variables into file names, file contents and text, reads those names
 * and texts back, and records what a wrapped firmware interface answers during a run. A read goes
 * to the inner firmware first; a non-empty table or an answered variable is then copied into the
 * recorder's maps, and the caller gets the answer unchanged. WriteTo later turns the maps into
 * files through the formatting functions, so it belongs after the reads it is meant to save.
 */
#include "platform/capture/firmware_capture.h"

#include <cctype>
#include <charconv>
#include <fstream>

#include "core/text.h"

namespace platform::capture {
namespace {

// The cast matters for bytes from 0x80 up: a negative char passed to isalnum is undefined
// behaviour.
bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The error of create_directories is dropped on purpose of the result: without the folder the
// stream does not open, and the final stream test gives false.
bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Same key as the fake firmware uses: "{GUID}:Name", GUID in upper case.
std::string VariableKey(std::string_view guid, std::string_view name) {
    // Only the GUID is folded to upper case. The name keeps its case, so names that differ in case
    // stay separate entries.
    std::string key = core::UpperCase(guid);
    key += ':';
    key.append(name);
    return key;
}

}  // namespace

// Takes the highest byte first, so 0x52534D42 gives "RSMB". Table identifiers use the opposite
// order, see FirmwareTableStem.
std::string FirmwareProviderName(std::uint32_t provider) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        name += static_cast<char>((provider >> shift) & 0xFF);
    }
    return name;
}

std::optional<std::uint32_t> FirmwareProviderFromName(std::string_view name) {
    if (name.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t provider = 0;
    for (char c : name) {
        // Without the cast a byte from 0x80 up could be sign-extended and overwrite the characters
        // already shifted in.
        provider = (provider << 8) | static_cast<unsigned char>(c);
    }
    return provider;
}

// Takes the lowest byte first: 0x4D44534D gives "MSDM". One byte that is no letter or digit sends
// the whole identifier to the hexadecimal form, which keeps separators and control characters out
// of the file name.
std::string FirmwareTableStem(std::uint32_t tableId) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        name += static_cast<char>((tableId >> (8 * i)) & 0xFF);
    }
    bool printable = true;
    for (char c : name) {
        printable = printable && IsNameCharacter(c);
    }
    if (printable) {
        return name;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", tableId);
    return hex;
}

// The length chooses the form: eight characters are read as hexadecimal, four as raw bytes. "1234"
// is therefore four characters and not a number, and eight characters that are not all hexadecimal
// digits give nullopt.
std::optional<std::uint32_t> FirmwareTableFromStem(std::string_view stem) {
    if (stem.size() == 8) {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(stem.data(), stem.data() + 8, value, 16);
        if (error == std::errc() && end == stem.data() + 8) {
            return value;
        }
    }
    if (stem.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t id = 0;
    // Runs from the last character to the first, so that the first ends in the lowest byte, as
    // FirmwareTableStem reads it.
    for (int i = 3; i >= 0; --i) {
        id = (id << 8) | static_cast<unsigned char>(stem[static_cast<std::size_t>(i)]);
    }
    return id;
}

// Writes one line per variable in key order. The bytes 0A FF become "0AFF", error 5 becomes "!5",
// and a variable with neither error nor data ends right after "=".
std::string FormatFirmwareVariables(const std::map<std::string, FirmwareVariable>& variables) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const auto& [key, variable] : variables) {
        text += key;
        text += '=';
        if (variable.lastError != 0) {
            text += '!';
            text += std::to_string(variable.lastError);
        } else {
            for (std::uint8_t b : variable.data) {
                text += kHex[b >> 4];
                text += kHex[b & 0x0F];
            }
        }
        text += "\n";
    }
    return text;
}

// Reverses FormatFirmwareVariables. A line that does not fit is skipped as a whole, and of two
// lines for the same variable the later one wins.
std::map<std::string, FirmwareVariable> ParseFirmwareVariables(std::string_view text) {
    std::map<std::string, FirmwareVariable> variables;
    for (std::string line : core::Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The name may be empty ("{GUID}:="), so split at the last "=".
        const auto eq = line.rfind('=');
        // The first colon ends the GUID, so a name may hold further colons. Requiring it before
        // the "=" keeps the length of the name, eq - colon - 1, from wrapping around.
        const auto colon = line.find(':');
        if (eq == std::string::npos || colon == std::string::npos || colon > eq) {
            continue;
        }
        FirmwareVariable variable;
        const std::string value = line.substr(eq + 1);
        if (!value.empty() && value[0] == '!') {
            std::from_chars(value.data() + 1, value.data() + value.size(), variable.lastError);
            // 0 means "no error" to the formatter, so keeping such a line would turn a failed read
            // into a readable, empty variable.
            if (variable.lastError == 0) {
                continue;
            }
        } else {
            if (value.size() % 2 != 0) {
                continue;
            }
            bool ok = true;
            for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
                unsigned byte = 0;
                const auto [end, error] = std::from_chars(value.data() + i, value.data() + i + 2, byte, 16);
                // The end check catches pairs such as "1G", where from_chars succeeds but stops
                // after the first digit.
                ok = ok && error == std::errc() && end == value.data() + i + 2;
                variable.data.push_back(static_cast<std::uint8_t>(byte));
            }
            if (!ok) {
                continue;
            }
        }
        variables[VariableKey(line.substr(0, colon), line.substr(colon + 1, eq - colon - 1))] =
            std::move(variable);
    }
    return variables;
}

std::optional<std::vector<std::uint8_t>> RecordingFirmware::GetSystemFirmwareTable(
    std::uint32_t provider, std::uint32_t tableId) const {
    auto table = inner_.GetSystemFirmwareTable(provider, tableId);
    // An empty table is still returned to the caller but leaves no entry, and so no file. A
    // repeated read replaces the earlier bytes.
    if (table && !table->empty()) {
        tables[{provider, tableId}] = *table;
    }
    return table;
}

std::optional<std::vector<std::uint32_t>> RecordingFirmware::EnumSystemFirmwareTables(
    std::uint32_t provider) const {
    // The list of identifiers is not recorded; a table reaches the capture only when it is read
    // itself.
    return inner_.EnumSystemFirmwareTables(provider);
}

std::optional<FirmwareVariable> RecordingFirmware::ReadFirmwareVariable(std::string_view name,
                                                                        std::string_view guid,
                                                                        std::size_t size) const {
    auto answer = inner_.ReadFirmwareVariable(name, guid, size);
    // An answer that carries an error code is kept too. The requested size is not part of the key,
    // so the last read of a variable decides what is written.
    if (answer) {
        variables[VariableKey(guid, name)] = *answer;
    }
    return answer;
}

bool RecordingFirmware::WriteTo(const std::filesystem::path& dir) const {
    const auto root = dir / "firmware";
    bool ok = true;
    for (const auto& [key, bytes] : tables) {
        const auto path = root / FirmwareProviderName(key.first) / (FirmwareTableStem(key.second) + ".bin");
        // WriteBytes stands before "&& ok" so that the remaining files are still written after one
        // has failed.
        ok = WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
             ok;
    }
    if (!variables.empty()) {
        ok = WriteBytes(root / "variables.txt", FormatFirmwareVariables(variables)) && ok;
    }
    return ok;
}

}  // namespace platform::capture
