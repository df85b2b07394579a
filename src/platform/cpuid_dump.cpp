/*
 * Converts between register-dump text and tables of CPUID answers, one table per logical
 * processor. The parser takes the text line by line: a header line closes the block collected so
 * far, while a register line becomes a leaf, an optional sub-leaf and four registers that go into
 * the current block. A line without a sub-leaf mark is numbered by what the block already holds
 * for its leaf, so the order of such lines matters. Storing and looking up reduce the sub-leaf by
 * the same rule, which keeps their keys in agreement. The formatter walks these tables and writes
 * lines the parser accepts.
 */
#include "platform/cpuid_dump.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

// Dumps list at most this many sub-leaves of one leaf and this many processors; more is garbage.
constexpr std::size_t kMaxSubleaves = 256;
constexpr std::size_t kMaxProcessors = 4096;

// Eight digits are the most 32 bits can hold, so the shift never pushes a digit out. "1F" gives 1,
// then 1 * 16 + 15 = 31. Empty text is refused rather than read as zero.
std::optional<std::uint32_t> Hex32(std::string_view text) {
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

std::optional<std::uint32_t> Decimal(std::string_view text) {
    // Nine digits reach at most 999999999, which fits in 32 bits; a tenth could overflow.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::string_view TrimView(std::string_view s) {
    // The cast matters: the character functions are undefined for negative char values, which
    // bytes above 7Fh can be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Four hexadecimal words separated by '-' or blanks.
std::optional<CpuidRegs> FourWords(std::string_view text) {
    std::uint32_t words[4] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        // A dash counts as a separator only after the first word. Text that starts with a dash
        // yields an empty first word and is refused.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || (i > 0 && text[pos] == '-'))) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // An empty run or one longer than eight digits fails the whole line. Text after the fourth
        // word is not looked at, so a "[SL 01]" mark may follow.
        const auto w = Hex32(text.substr(pos, end - pos));
        if (!w) {
            return std::nullopt;
        }
        words[i] = *w;
        pos = end;
    }
    return CpuidRegs{words[0], words[1], words[2], words[3]};
}

bool IsEndLine(std::string_view line) {
    if (line.size() < 40) {
        return false;
    }
    for (char c : line) {
        if (c != '-') {
            return false;
        }
    }
    return true;
}

bool IsHeaderLine(std::string_view line) {
    return line.find("Logical CPU #") != std::string_view::npos ||
           line.find("CPUID Registers (CPU #") != std::string_view::npos ||
           (line.substr(0, 4) == "CPU#" && line.find("AffMask") != std::string_view::npos);
}

struct ParsedLine {
    std::uint32_t leaf = 0;
    // Empty when the line carries no readable mark; the caller then works out the number.
    std::optional<std::uint32_t> subleaf;
    CpuidRegs regs;
};

// "CPUID 00000004: A-B-C-D [SL 01] ..." or "CPUID 00000004 <tab>A-B-C-D".
std::optional<ParsedLine> ParseCpuidLine(std::string_view line) {
    // The caller must have checked that the line starts with the five letters "CPUID".
    line.remove_prefix(5);
    line = TrimView(line);
    std::size_t end = 0;
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end]))) {
        ++end;
    }
    const auto leaf = Hex32(line.substr(0, end));
    // Hex32 also takes shorter numbers, so the length is checked here: "CPUID 4:" is refused.
    if (!leaf || end != 8) {
        return std::nullopt;
    }
    line.remove_prefix(end);
    if (!line.empty() && line.front() == ':') {
        line.remove_prefix(1);
    }
    const auto regs = FourWords(line);
    if (!regs) {
        return std::nullopt;
    }
    ParsedLine out{*leaf, std::nullopt, *regs};
    const auto sl = line.find("[SL ");
    if (sl != std::string_view::npos) {
        const auto close = line.find(']', sl);
        if (close != std::string_view::npos) {
            // The 4 skips "[SL "; for "[SL 01]" the bracket closes at sl + 6, leaving two digits.
            // An unreadable number leaves the sub-leaf empty, as if there were no mark.
            out.subleaf = Hex32(TrimView(line.substr(sl + 4, close - sl - 4)));
        }
    }
    return out;
}

// "basic_cpuid[4]=a b c d" and its relatives.
std::optional<ParsedLine> ParseArrayLine(std::string_view line) {
    const auto open = line.find('[');
    const auto close = line.find("]=");
    // With the brackets in the wrong order the length computed below would wrap around.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    const auto name = line.substr(0, open);
    const auto index = Decimal(line.substr(open + 1, close - open - 1));
    const auto regs = FourWords(line.substr(close + 2));
    if (!index || !regs) {
        return std::nullopt;
    }
    if (name == "basic_cpuid") {
        return ParsedLine{*index, std::nullopt, *regs};
    }
    if (name == "ext_cpuid") {
        // ext_cpuid[8] becomes leaf 80000008h. Decimal's nine-digit limit keeps the sum within 32
        // bits.
        return ParsedLine{0x80000000u + *index, std::nullopt, *regs};
    }
    if (name == "intel_fn4") {
        // For this and the names below, the index is the sub-leaf: intel_fn4[2] is leaf 4,
        // sub-leaf 2.
        return ParsedLine{4, *index, *regs};
    }
    if (name == "intel_fn11") {
        return ParsedLine{0x0B, *index, *regs};
    }
    if (name == "intel_fn12h") {
        return ParsedLine{0x12, *index, *regs};
    }
    if (name == "intel_fn14h") {
        return ParsedLine{0x14, *index, *regs};
    }
    if (name == "amd_fn8000001dh") {
        return ParsedLine{0x8000001D, *index, *regs};
    }
    return std::nullopt;
}

}  // namespace

bool HasSubleaves(std::uint32_t leaf) {
    switch (leaf) {
        case 0x04:
        case 0x07:
        case 0x0B:
        case 0x0D:
        case 0x0F:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x17:
        case 0x18:
        case 0x1D:
        case 0x1F:
        case 0x20:
        case 0x23:
        case 0x24:
        case 0x8000001D:
        case 0x80000020:
        case 0x80000026:
            return true;
        default:
            return false;
    }
}

// A second answer for the same key replaces the first.
void CpuidLeaves::Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs) {
    answers_[{leaf, HasSubleaves(leaf) ? subleaf : 0}] = regs;
}

CpuidRegs CpuidLeaves::Get(std::uint32_t leaf, std::uint32_t subleaf) const {
    const auto it = answers_.find({leaf, HasSubleaves(leaf) ? subleaf : 0});
    // A recorded all-zero answer looks the same as a missing one here; Has tells them apart.
    return it == answers_.end() ? CpuidRegs{} : it->second;
}

bool CpuidLeaves::Has(std::uint32_t leaf, std::uint32_t subleaf) const {
    return answers_.count({leaf, HasSubleaves(leaf) ? subleaf : 0}) != 0;
}

std::size_t CpuidLeaves::SubleafCount(std::uint32_t leaf) const {
    // The map sorts by leaf, then sub-leaf, so the entries of one leaf lie next to each other
    // between these two bounds.
    const auto first = answers_.lower_bound({leaf, 0});
    const auto last = answers_.upper_bound({leaf, 0xFFFFFFFFu});
    return static_cast<std::size_t>(std::distance(first, last));
}

CpuidDump ParseCpuidDump(std::string_view text) {
    CpuidDump dump;
    CpuidLeaves current;
    // Runs at each header and once after the loop. Empty blocks are dropped, so the first header
    // adds nothing, while register lines ahead of any header still form a block.
    auto finish = [&] {
        if (!current.Empty() && dump.processors.size() < kMaxProcessors) {
            dump.processors.push_back(std::move(current));
        }
        current = CpuidLeaves();
    };
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const auto line = TrimView(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (IsEndLine(line)) {
            break;
        }
        // This test must come before the "CPUID" one: "CPUID Registers (CPU #1):" starts with the
        // same letters, and missing it would merge two processors.
        if (IsHeaderLine(line)) {
            finish();
            continue;
        }
        std::optional<ParsedLine> parsed;
        if (line.substr(0, 5) == "CPUID") {
            parsed = ParseCpuidLine(line);
        } else if (line.find("]=") != std::string_view::npos) {
            parsed = ParseArrayLine(line);
        }
        if (!parsed) {
            continue;
        }
        std::uint32_t subleaf = 0;
        if (parsed->subleaf) {
            // A mark wins over counting. Without one, the third line for leaf 4 finds two entries
            // and becomes sub-leaf 2.
            subleaf = *parsed->subleaf;
        } else if (HasSubleaves(parsed->leaf)) {
            // Dumps without sub-leaf marks list the sub-leaves of a leaf in order.
            subleaf = static_cast<std::uint32_t>(current.SubleafCount(parsed->leaf));
        }
        // Sub-leaf FFh is the last one kept. The count is tested as well for marked lines, so a
        // leaf that already has 256 entries takes no more of them.
        if (subleaf < kMaxSubleaves &&
            (!parsed->subleaf || current.SubleafCount(parsed->leaf) < kMaxSubleaves)) {
            current.Set(parsed->leaf, subleaf, parsed->regs);
        }
    }
    // No header follows the last block, so it is stored here.
    finish();
    return dump;
}

std::string FormatCpuidDump(const CpuidDump& dump) {
    std::string out;
    // The longest piece is the 51 characters of a leaf with its registers, so nothing is cut off.
    char line[96];
    for (std::size_t i = 0; i < dump.processors.size(); ++i) {
        std::snprintf(line, sizeof line, "------[ Logical CPU #%zu ]------\n", i);
        out += line;
        for (const auto& [key, r] : dump.processors[i].All()) {
            std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X", key.first, r.eax, r.ebx,
                          r.ecx, r.edx);
            out += line;
            if (HasSubleaves(key.first)) {
                std::snprintf(line, sizeof line, " [SL %02X]", key.second);
                out += line;
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace platform
