/*
 * Builds the full identification record of a processor from its CPUID leaves. Identify reads the
 * leaf maxima first, since later steps use them to decide which leaves may be consulted. Vendor
 * and signature follow, because names, topology and caches depend on them; the features come from
 * a stored snapshot of the registers.
 */
#include "inventory/cpu/identification.h"

#include <cstdio>

#include "inventory/cpu/caches.h"

namespace inventory::cpu {
namespace {

constexpr std::uint32_t kExtendedBase = 0x80000000;
constexpr std::uint32_t kTransmetaBase = 0x80860000;

std::string RegisterText(std::uint32_t v) {
    std::string s;
    // The low byte is the first character, so 756E6547h reads "Genu". Zero bytes are kept, and the
    // result is always four characters long.
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return s;
}

std::string SerialWord(std::uint32_t v) {
    char text[16];
    // The upper half comes first: 000306A9h becomes "0003-06A9".
    std::snprintf(text, sizeof text, "%04X-%04X", v >> 16, v & 0xFFFF);
    return text;
}

}  // namespace

// The upper 16 bits select the range. A maximum of 0 for the extended or Transmeta range refuses
// all its leaves, as each is numerically greater than 0.
bool LeafMaxima::Allows(std::uint32_t leaf) const {
    if ((leaf & 0xFFFF0000u) == kExtendedBase) {
        return leaf <= extended;
    }
    if ((leaf & 0xFFFF0000u) == kTransmetaBase) {
        return leaf <= transmeta;
    }
    return leaf <= basic;
}

LeafMaxima ReadLeafMaxima(const CpuidLeaves& leaves) {
    LeafMaxima m;
    m.basic = leaves.Get(0).eax;
    const auto ext = leaves.Get(kExtendedBase).eax;
    // A processor without this range may answer with unrelated data, so a reply counts only if it
    // lies in the range itself: 80000008h is accepted, 0000000Dh becomes 0.
    m.extended = (ext & 0xFFFF0000u) == kExtendedBase ? ext : 0;
    const auto tm = leaves.Get(kTransmetaBase).eax;
    m.transmeta = (tm & 0xFFFF0000u) == kTransmetaBase ? tm : 0;
    return m;
}

std::uint16_t RevisionFromSignature(const Signature& s) {
    // Model in the high byte, stepping in the low: model 3Ah with stepping 9 gives 3A09h. Both are
    // cut to a byte so neither spills into the other.
    return static_cast<std::uint16_t>(((s.model & 0xFF) << 8) | (s.stepping & 0xFF));
}

Identification Identify(const CpuidLeaves& leaves, const IdentifyContext& context) {
    Identification id;
    id.maxima = ReadLeafMaxima(leaves);
    const auto& m = id.maxima;

    const auto l0 = leaves.Get(0);
    // The vendor text is spread over the registers in the order EBX, EDX, ECX; any other order
    // would scramble it and defeat the vendor lookup.
    id.vendorText = RegisterText(l0.ebx) + RegisterText(l0.edx) + RegisterText(l0.ecx);
    id.vendor = VendorFromIdentification(id.vendorText);

    // Stays zero when leaf 1 is not available, so the serial number text below still has defined
    // input.
    const auto l1 = m.Allows(1) ? leaves.Get(1) : CpuidRegs{};
    if (m.Allows(1)) {
        id.cpuidSignature = l1.eax;
        id.signature = DecodeSignature(l1.eax);
        id.brand = l1.ebx & 0xFF;
        if (id.vendor == cvAmd && id.signature.family == 15 && id.signature.model > 4 && id.brand == 0 &&
            m.Allows(0x80000001)) {
            id.brand = leaves.Get(0x80000001).ebx & 0xFF;
        }
    }
    id.genericName = GenericName(context.architecture, id.vendor, id.signature);
    id.topology =
        TopologyFromLeaves(leaves, id.vendor, m.basic, m.extended, context.cpuCount, context.packages);

    if (id.vendor == cvTransmeta) {
        if (m.Allows(0x80860006)) {
            // Transmeta spreads its brand text over four leaves; the first three hold 48 characters.
            id.marketingName = BrandText(leaves, 0x80860003);
        }
    } else if (m.Allows(0x80000004)) {
        // The brand text occupies 80000002h to 80000004h, hence the check on the last of the
        // three.
        id.marketingName = BrandText(leaves, 0x80000002);
    }

    if (m.Allows(0x80000001)) {
        const auto e1 = leaves.Get(0x80000001).eax;
        id.familyEx = (e1 >> 8) & 0xF;
        id.modelEx = (e1 >> 4) & 0xF;
        id.steppingEx = e1 & 0xF;
    }
    id.modelEx = context.processorRevision >> 8;
    id.steppingEx = context.processorRevision & 0xFF;
    if (id.vendor == cvAmd && id.signature.family > 22 && id.modelEx > 31) {
        id.topology.logicalPerCore = 2;
    }

    CacheLeafContext cc;
    cc.vendor = id.vendor;
    cc.signature = id.signature;
    cc.maxBasic = m.basic;
    cc.maxExtended = m.extended;
    // The instance counts of the caches divide this figure, so the topology must be known before
    // the caches are read.
    cc.logicalPerPackage = id.topology.logicalPerPackage;
    id.cache = CachesFromCpuid(leaves, cc);

    id.featureRegisters = StoreFeatureRegisters(leaves, m.basic, m.extended);
    // Works on the snapshot stored just above, in which out-of-range leaves are zero, not on the
    // raw leaves.
    FillFeatures(id.vendor, id.featureRegisters, id.features);

    if (id.vendor == cvTransmeta) {
        id.serialNumber = SerialWord(l1.ebx);
    } else {
        id.serialNumber = SerialWord(l1.eax) + "-" + SerialWord(l1.edx) + "-" + SerialWord(l1.ecx);
    }
    return id;
}

}  // namespace inventory::cpu
