/*
 * Turns raw CPUID values into the texts and brand classes shown for a processor. DecodeSignature
 * and BrandText unpack registers, and their results feed the naming functions: ComposeCpuName
 * cleans a brand text through CleanCpuName, or falls back to NameFromFamilyModel when the text is
 * blank. The cleaning rests on a small case-insensitive search and replace. Nothing is kept
 * between calls, so each result depends on the arguments alone, and the caller has to decode the
 * signature and find the L2 size first.
 */
#include "inventory/cpu/names.h"

#include <cstdio>

#include "core/text.h"

namespace inventory::cpu {
namespace {

// Returns the first position at or after `from`, or npos. An empty word counts as not found, which
// also keeps ReplaceText from looping forever on a match that never moves it forward.
std::size_t FindText(std::string_view text, std::string_view word, std::size_t from = 0) {
    if (word.empty() || text.size() < word.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        if (core::SameText(text.substr(i, word.size()), word)) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string ReplaceText(std::string_view text, std::string_view word, std::string_view with) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const auto at = FindText(text, word, pos);
        if (at == std::string_view::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, at - pos);
        out += with;
        // The search resumes behind the match in the source text, so inserted text is never
        // searched again.
        pos = at + word.size();
    }
}

std::string SingleBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

// For example 506E3h gives family 6, stepping 3 and model 0x0E + (5 << 4) = 0x5E. A20F12h has base
// family 15 and extended family 10, so family 25 (0x19), with model 0x21 and stepping 2.
Signature DecodeSignature(std::uint32_t eax) {
    Signature s;
    const std::uint32_t baseFamily = (eax >> 8) & 0xF;
    const std::uint32_t baseModel = (eax >> 4) & 0xF;
    s.cpuType = (eax >> 12) & 0x3;
    s.stepping = eax & 0xF;
    s.family = baseFamily == 15 ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    s.model = (baseFamily == 6 || baseFamily == 7 || baseFamily == 15)
                  ? baseModel + (((eax >> 16) & 0xF) << 4)
                  : baseModel;
    return s;
}

std::string BrandText(const CpuidLeaves& leaves, std::uint32_t firstLeaf) {
    std::string text;
    for (std::uint32_t leaf = firstLeaf; leaf < firstLeaf + 3; ++leaf) {
        const auto r = leaves.Get(leaf);
        for (std::uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
            for (int i = 0; i < 4; ++i) {
                // Each register holds four characters with the first one in its lowest byte.
                text += static_cast<char>((reg >> (8 * i)) & 0xFF);
            }
        }
    }
    // The cut has to come before control characters are blanked, or the NUL and whatever follows
    // it would become part of the name.
    const auto nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            c = ' ';
        }
    }
    return core::Trim(text);
}

std::string RemoveText(std::string_view text, std::string_view word) {
    return ReplaceText(text, word, "");
}

// "(R) Core(TM) i7-8700K CPU @ 3.20GHz" becomes "Core i7-8700K".
std::string CleanCpuName(std::string_view input) {
    std::string s = ReplaceText(input, "(R)", "");
    // A blank replaces the mark so that the words on either side of it stay apart. Doubled blanks
    // are merged at the end.
    s = ReplaceText(s, "(TM)", " ");
    for (std::string_view word : {"Genuine", "Procesor", "Processor", "Technology"}) {
        s = RemoveText(s, word);
    }
    // With an "@" the model number may follow "CPU", as in "Xeon CPU E5-2670 0 @ 2.60GHz", so only
    // the word goes. Without one, "Pentium 4 CPU 3.00GHz" is cut at "CPU" to drop the clock.
    if (const auto at = s.find('@'); at != std::string::npos) {
        s.resize(at);
        s = RemoveText(s, "CPU");
    } else if (const auto cpu = FindText(s, "CPU"); cpu != std::string_view::npos) {
        s.resize(cpu);
    }
    return SingleBlanks(core::Trim(s));
}

std::string GenericName(std::uint16_t architecture, TCpuVendor vendor, const Signature& signature) {
    std::string arch;
    switch (architecture) {
        case 6:
            arch = "IA64";
            break;
        case 9:
            arch = std::string(VendorInfo(vendor).shortName) + "64";
            break;
        case 12:
            arch = "ARM64";
            break;
        // 32-bit x86 and any architecture value without a case of its own end up here.
        default:
            arch = "x86";
            break;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%s Family %u Model %u Stepping %u", arch.c_str(), signature.family,
                  signature.model, signature.stepping);
    return text;
}

// Some indexes are ambiguous and need more than the number: 3 depends on the L2 size, 11 on an L3
// cache, and 8 and 15 on one stepping of family 15 model 2. An index without a case gives an empty
// set.
TIntelBrands IntelBrandFromIndex(std::uint32_t brand, const Signature& sig, std::uint32_t l2SizeKb,
                                 bool hasL3) {
    const bool f15m2 = sig.family == 15 && sig.model == 2;
    switch (brand) {
        case 1:
        case 10:
        case 20:
            return {ibCeleron};
        case 2:
        case 4:
        case 9:
            return {ibPentium};
        case 3:
            return l2SizeKb <= 128 ? TIntelBrands{ibCeleron} : TIntelBrands{ibXeon};
        case 6:
        case 14:
            return {ibPentium, ibMobile};
        case 7:
        case 19:
        case 23:
            return {ibCeleron, ibMobile};
        case 8:
            return (f15m2 && sig.stepping == 4) ? TIntelBrands{ibCeleron, ibMobile} : TIntelBrands{ibPentium};
        case 11:
            return hasL3 ? TIntelBrands{ibXeon, ibMP} : TIntelBrands{ibXeon};
        case 12:
            return {ibXeon, ibMP};
        case 15:
            return (f15m2 && sig.stepping == 7) ? TIntelBrands{ibCeleron, ibMobile}
                                                : TIntelBrands{ibPentium, ibMobile};
        case 17:
        case 21:
            return {ibMobile};
        case 18:
            return {ibCeleron, ibM};
        case 22:
            return {ibPentium, ibM};
        default:
            return {};
    }
}

// The brand set matters only for Intel with a brand text, where ibMobile puts "Mobile " in front.
// Makers without a family table get an empty name when the text is blank.
std::string ComposeCpuName(TCpuVendor vendor, const std::string& marketingName, TIntelBrands intelBrand,
                           const Signature& signature, std::uint32_t l2SizeKb) {
    const bool blank = core::Trim(marketingName).empty();
    switch (vendor) {
        case cvIntel:
            if (blank) {
                return NameFromFamilyModel(vendor, signature, l2SizeKb);
            }
            return (intelBrand.Contains(ibMobile) ? "Mobile " : "") +
                   CleanCpuName(RemoveText(marketingName, "Intel"));
        case cvAmd:
            return blank ? NameFromFamilyModel(vendor, signature, l2SizeKb)
                         : CleanCpuName(RemoveText(marketingName, "AMD"));
        case cvQualcomm:
            return CleanCpuName(marketingName);
        case cvCyrix:
        case cvIDT:
        case cvNexGen:
        case cvUMC:
        case cvRise:
        case cvSiS:
        case cvGeode:
        case cvTransmeta:
            // Their later processors (VIA C7, Nano, Eden, Zhaoxin) carry a brand text that names them
            // better than a family table can.
            return blank ? NameFromFamilyModel(vendor, signature, l2SizeKb) : CleanCpuName(marketingName);
        default:
            return CleanCpuName(marketingName);
    }
}

}  // namespace inventory::cpu
