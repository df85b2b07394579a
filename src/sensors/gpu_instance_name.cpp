/*
 * Takes GPU counter instance names apart into process id, adapter identifier, physical index and
 * engine id. Each parser works from left to right, cutting the text after a marker and reading the
 * number that follows, so later parts are searched for only behind the earlier ones. Number
 * readers return 0 for bad input, which a caller cannot tell from a real 0.
 */
#include "sensors/gpu_instance_name.h"

#include <algorithm>

namespace sensors {

namespace {

// Decimal number at the start of `text`, up to its first "_" (or its end); 0 when not a number.
std::uint32_t NumberBefore(std::string_view text, bool toEnd) {
    // Without an underscore find gives npos, which min turns into the full length.
    const std::size_t end = toEnd ? text.size() : std::min(text.find('_'), text.size());
    // Ten digits are enough for 4294967295, the largest 32-bit value, and cannot overflow the
    // 64-bit sum below.
    if (end == 0 || end > 10) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Ten digits may still be too large: 4294967296 gives 0 rather than wrapping round.
    return value > UINT32_MAX ? 0 : static_cast<std::uint32_t>(value);
}

// Eight hexadecimal digits at `pos`, 0 when any is missing or not a digit.
std::uint32_t Hex8(std::string_view text, std::size_t pos) {
    // The position is compared first, since the unsigned subtraction would wrap for a position
    // past the end.
    if (pos > text.size() || text.size() - pos < 8) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = pos; i < pos + 8; ++i) {
        const char c = text[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return 0;
        }
        // Each digit moves the earlier ones up by four bits: "0000001f" ends as 1 * 16 + 15 = 31.
        value = value << 4 | digit;
    }
    return value;
}

std::string_view After(std::string_view text, std::string_view marker, bool& found) {
    const std::size_t at = text.find(marker);
    found = at != std::string_view::npos;
    return found ? text.substr(at + marker.size()) : std::string_view{};
}

// Process id and identifier shared by engine and process-memory names.
TGPUInstance ParseCommon(std::string_view name, std::string_view& rest) {
    TGPUInstance out;
    // Skips the four characters of "pid_", so "pid_1234_luid_..." goes on as "1234_luid_..." and
    // yields 1234.
    const std::string_view body = name.size() > 4 ? name.substr(4) : std::string_view{};
    out.ProcessID = NumberBefore(body, false);
    bool found = false;
    rest = After(body, "_luid_", found);
    if (found) {
        out.LUID = ParseLuid(rest);
    }
    return out;
}

}  // namespace

TLUID ParseLuid(std::string_view text) {
    TLUID luid;
    // In "0xHHHHHHHH_0xLLLLLLLL" the high digits fill positions 2 to 9; "_0x" takes 10 to 12, so
    // the low digits start at 13.
    luid.HighPart = static_cast<std::int32_t>(Hex8(text, 2));
    luid.LowPart = Hex8(text, 13);
    return luid;
}

TGPUInstance ParseEngineInstance(std::string_view name) {
    std::string_view rest;
    TGPUInstance out = ParseCommon(name, rest);
    bool found = false;
    const std::string_view phys = After(rest, "_phys_", found);
    if (found) {
        out.PhysID = NumberBefore(phys, false);
        const std::string_view eng = After(phys, "_eng_", found);
        if (found) {
            out.EngineID = static_cast<std::int32_t>(NumberBefore(eng, false));
        }
    }
    return out;
}

TGPUInstance ParseProcessMemoryInstance(std::string_view name) {
    std::string_view rest;
    TGPUInstance out = ParseCommon(name, rest);
    // TGPUPerformance::Add takes -1 as "no engine"; the default 0 would name a real one.
    out.EngineID = -1;
    bool found = false;
    const std::string_view phys = After(rest, "_phys_", found);
    if (found) {
        out.PhysID = NumberBefore(phys, true);
    }
    return out;
}

TLUID ParseAdapterMemoryInstance(std::string_view name, bool& found) {
    // The marker has no leading underscore because adapter names begin with "luid_".
    const std::string_view rest = After(name, "luid_", found);
    return found ? ParseLuid(rest) : TLUID{};
}

}  // namespace sensors
