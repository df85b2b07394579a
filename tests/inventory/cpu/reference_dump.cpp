/*
 * Walks the libcpuid fixture directory, splits each .test file into lines and turns the reference
 * section after each long dash line into a ReferenceBlock. The result keeps the full file text
 * beside the parsed blocks, sorted by relative path.
 */
#include "inventory/cpu/reference_dump.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace cpu_test {
namespace {

// Reference lines read after a dash line: the parser reaches offset 33, the flags, counted from
// the first of them.
constexpr std::size_t kReferenceLines = 34;

// stoi stops at the first character that is no digit, so "32 KB" gives 32. Text with no leading
// number, or one too large for int, throws and becomes -1.
int Number(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return -1;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The dumps are read in binary mode, so CRLF files still carry the carriage return here.
        // Left in place, it would make the dash test in LoadReferenceDumps reject the separator.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::filesystem::path CpuidFixtureRoot() {
    return std::filesystem::path(QUILLON_TEST_DATA) / "fixtures" / "cpuid";
}

std::vector<ReferenceDump> LoadReferenceDumps() {
    std::vector<ReferenceDump> dumps;
    const auto root = CpuidFixtureRoot() / "libcpuid";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".test") {
            continue;
        }
        ReferenceDump d;
        d.path = entry.path();
        d.relative = std::filesystem::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        d.text.assign(std::istreambuf_iterator<char>(in), {});
        const auto lines = Lines(d.text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The last test keeps v[33] inside the vector: a separator at index 10 needs at least
            // 45 lines.
            if (lines[i].size() < 40 || lines[i].find_first_not_of('-') != std::string::npos ||
                i + kReferenceLines >= lines.size()) {
                continue;
            }
            const auto* v = &lines[i + 1];
            ReferenceBlock b;
            b.purpose = v[2];
            b.family = Number(v[3]);
            b.model = Number(v[4]);
            b.stepping = Number(v[5]);
            b.displayFamily = Number(v[6]);
            b.displayModel = Number(v[7]);
            b.cores = Number(v[8]);
            b.logical = Number(v[9]);
            b.l1d = Number(v[10]);
            b.l1i = Number(v[11]);
            b.l2 = Number(v[12]);
            b.l3 = Number(v[13]);
            b.codeName = v[31];
            b.technology = v[32];
            std::istringstream flags(v[33]);
            for (std::string f; flags >> f;) {
                b.flags.push_back(f);
            }
            d.blocks.push_back(std::move(b));
        }
        dumps.push_back(std::move(d));
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(dumps.begin(), dumps.end(),
              [](const ReferenceDump& a, const ReferenceDump& b) { return a.relative < b.relative; });
    return dumps;
}

}  // namespace cpu_test
