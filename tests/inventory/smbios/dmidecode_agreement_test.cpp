// Every real table in tests/fixtures/smbios is decoded twice, by this program and by dmidecode
// (run here, on the same file), and the fields both decode must agree. Where the program's rules
// prescribe another value than dmidecode shows, the test says which and why.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "inventory/smbios/smbios.h"
#include "inventory/smbios/smbios_dump.h"
#include "inventory/smbios/smbios_test_files.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using smbios_test::Bytes;
namespace fs = std::filesystem;

// One structure as dmidecode prints it: handle line, title, then "Key: Value" lines.
struct DmiBlock {
    // No structure has type -1, so a block that was not filled in matches no type in BlocksOfType.
    int type = -1;
    int length = 0;
    std::map<std::string, std::string> fields;  // first occurrence of each key
    bool truncated = false;  // listed, but not decoded: the structure runs past the table's end

    // A missing key gives nullopt, which is kept apart from a key with empty text: the comparisons
    // skip a field that dmidecode did not print, but they do check an empty one.
    std::optional<std::string> Get(const std::string& key) const {
        const auto it = fields.find(key);
        return it == fields.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// Works line by line. A "Handle" line opens a new block, and the attribute lines after it go to
// the last block opened. The banner before the first handle is dropped because there is no block
// yet, and title lines are dropped because they have no leading tab.
std::vector<DmiBlock> ParseDmidecode(const std::string& text) {
    std::vector<DmiBlock> blocks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        unsigned handle = 0;
        int type = 0, length = 0;
        // All three numbers must be read for the line to count as a handle line, as in "Handle
        // 0x0000, DMI type 0, 24 bytes". The handle itself is not kept.
        if (std::sscanf(line.c_str(), "Handle 0x%x, DMI type %d, %d bytes", &handle, &type, &length) == 3) {
            blocks.push_back({type, length, {}});
            continue;
        }
        // Attributes are indented by exactly one tab; deeper lines continue a list.
        if (blocks.empty() || line.size() < 2 || line[0] != '\t' || line[1] == '\t') {
            continue;
        }
        // This line has no ": ", so it has to be caught before the search for a key below, which
        // would pass over it.
        if (line == "\t<TRUNCATED>") {
            blocks.back().truncated = true;
            continue;
        }
        // The first ": " separates key and value, so a value may contain another one. List
        // headings that end in a bare colon have no match and are skipped.
        const auto colon = line.find(": ");
        if (colon != std::string::npos) {
            // In "\tSize: 16 GB" the colon is at index 5, so the key is the 4 characters from
            // index 1 and the value starts at index 7. emplace leaves an existing entry alone,
            // which keeps the first of repeated keys.
            blocks.back().fields.emplace(line.substr(1, colon - 1), line.substr(colon + 2));
        }
    }
    return blocks;
}

// Returns nullopt only when the pipe cannot be opened. If dmidecode is not installed the shell
// still starts and the output is just empty, so the caller has to look at the text as well. The
// exit status is not examined.
std::optional<std::string> RunDmidecode(const fs::path& dump) {
    // The quotes keep a path with spaces in one piece; the path itself must not contain a single
    // quote. Error messages are discarded so that they do not mix with the test's output.
    const std::string command = "dmidecode --from-dump '" + dump.string() + "' 2>/dev/null";
    // unique_ptr does not call its deleter for a null pointer, so pclose runs only for a pipe that
    // was opened.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        // The buffer is not zero-terminated, so the number of bytes read has to be passed along.
        out.append(buffer, n);
    }
    return out;
}

// Our text as dmidecode prints it: bytes back from UTF-8; dmidecode prints every byte that is not
// printable ASCII (control characters, DEL and bytes from 80h on) as ".".
std::string AsDmidecodePrints(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // A lead byte 110xxxxx and its follower are folded back into one byte: C3h A9h gives (3 <<
        // 6) | 29h = E9h. Without this step such a character would give two dots where dmidecode
        // prints one. The length check keeps a lead byte at the very end from reading past the
        // string.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            c = static_cast<unsigned char>(((c & 0x1F) << 6) |
                                           (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
        out += (c < 32 || c >= 127) ? '.' : static_cast<char>(c);
    }
    return out;
}

// A string field: dmidecode names a string number 0 "Not Specified" and a number past the set
// "<BAD INDEX>"; this program leaves both empty.
void ExpectSameString(const std::string& ours, const std::optional<std::string>& theirs,
                      const std::string& what) {
    if (!theirs) {
        return;  // dmidecode does not decode the field (structure too short)
    }
    // The case is split on our side, so text that we leave empty while dmidecode shows a real
    // value is reported as a failure.
    if (ours.empty()) {
        // The last alternative covers a line that ends right after ": ", which ParseDmidecode
        // stores as an empty value.
        EXPECT_TRUE(*theirs == "Not Specified" || *theirs == "<BAD INDEX>" || theirs->empty())
            << what << ": empty here, dmidecode shows \"" << *theirs << "\"";
    } else {
        EXPECT_EQ(AsDmidecodePrints(ours), *theirs) << what;
    }
}

// "16 MB", "512 kB" -> bytes; nullopt for anything else.
std::optional<std::uint64_t> ParseSize(const std::string& text) {
    unsigned long long count = 0;
    char unit[8] = {};
    // Both parts are required, so "Unknown" or a number without a unit gives nullopt. The width 7
    // leaves one of the 8 bytes for the terminating zero.
    if (std::sscanf(text.c_str(), "%llu %7s", &count, unit) != 2) {
        return std::nullopt;
    }
    // The units are powers of 1024, given as shift counts: "16 MB" is 16 << 20 = 16777216 bytes.
    const std::map<std::string, int> shifts = {{"bytes", 0}, {"kB", 10}, {"MB", 20}, {"GB", 30}, {"TB", 40}};
    const auto it = shifts.find(unit);
    if (it == shifts.end()) {
        return std::nullopt;
    }
    // The count is widened to 64 bits before the shift, so sizes of 4 GB and more keep their upper
    // bits.
    return static_cast<std::uint64_t>(count) << it->second;
}

// Position (from 1) of a name in a DSP0134 value list, as dmidecode names the values; 0 when absent.
template <std::size_t N>
unsigned ValueOfName(const std::array<const char*, N>& names, const std::string& name) {
    // The first match wins, so a name that occurs more than once, such as "Reserved" among the
    // memory types, gives its lowest position.
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            return static_cast<unsigned>(i + 1);
        }
    }
    return 0;
}

// The position in this list is the value in the table, so entries must not be reordered or left
// out; "Notebook" is the tenth and stands for 10. The array size has to equal the number of names,
// because std::array fills the rest with null pointers, which ValueOfName cannot compare.
constexpr std::array<const char*, 36> kChassisTypeNames = {"Other",
                                                           "Unknown",
                                                           "Desktop",
                                                           "Low Profile Desktop",
                                                           "Pizza Box",
                                                           "Mini Tower",
                                                           "Tower",
                                                           "Portable",
                                                           "Laptop",
                                                           "Notebook",
                                                           "Hand Held",
                                                           "Docking Station",
                                                           "All In One",
                                                           "Sub Notebook",
                                                           "Space-saving",
                                                           "Lunch Box",
                                                           "Main Server Chassis",
                                                           "Expansion Chassis",
                                                           "Sub Chassis",
                                                           "Bus Expansion Chassis",
                                                           "Peripheral Chassis",
                                                           "RAID Chassis",
                                                           "Rack Mount Chassis",
                                                           "Sealed-case PC",
                                                           "Multi-system",
                                                           "CompactPCI",
                                                           "AdvancedTCA",
                                                           "Blade",
                                                           "Blade Enclosing",
                                                           "Tablet",
                                                           "Convertible",
                                                           "Detachable",
                                                           "IoT Gateway",
                                                           "Embedded PC",
                                                           "Mini PC",
                                                           "Stick PC"};
// Counted from 1 as well: "DIMM" is 9 and "SODIMM" is 13.
constexpr std::array<const char*, 16> kFormFactorNames = {
    "Other", "Unknown", "SIMM",         "SIP",  "Chip",   "DIP",   "ZIP",     "Proprietary Card",
    "DIMM",  "TSOP",    "Row Of Chips", "RIMM", "SODIMM", "SRIMM", "FB-DIMM", "Die"};
// The three "Reserved" entries hold positions 21 to 23, so that "DDR3" stays at 24 and "DDR4" at
// 26.
constexpr std::array<const char*, 35> kMemoryTypeNames = {"Other",
                                                          "Unknown",
                                                          "DRAM",
                                                          "EDRAM",
                                                          "VRAM",
                                                          "SRAM",
                                                          "RAM",
                                                          "ROM",
                                                          "Flash",
                                                          "EEPROM",
                                                          "FEPROM",
                                                          "EPROM",
                                                          "CDRAM",
                                                          "3DRAM",
                                                          "SDRAM",
                                                          "SGRAM",
                                                          "RDRAM",
                                                          "DDR",
                                                          "DDR2",
                                                          "DDR2 FB-DIMM",
                                                          "Reserved",
                                                          "Reserved",
                                                          "Reserved",
                                                          "DDR3",
                                                          "FBD2",
                                                          "DDR4",
                                                          "LPDDR",
                                                          "LPDDR2",
                                                          "LPDDR3",
                                                          "LPDDR4",
                                                          "Logical non-volatile device",
                                                          "HBM",
                                                          "HBM2",
                                                          "DDR5",
                                                          "LPDDR5"};

// dmidecode's UUID text (lower case, as dmidecode 3.4 prints it; compared ignoring case) for the 16 table
// bytes: from SMBIOS 2.6 on the first three fields are little-endian, so their bytes are shown reversed; all
// FFh is "Not Present", all zero "Not Settable".
std::string DmidecodeUuid(const std::string& hex, bool littleEndianFields) {
    // The text must be 32 lower-case hex digits for these two comparisons to work. They can be
    // made before the reordering because equal bytes look the same in either order.
    if (hex == std::string(32, 'f')) {
        return "Not Present";
    }
    if (hex == std::string(32, '0')) {
        return "Not Settable";
    }
    // Byte i occupies the two characters from 2 * i on.
    auto byte = [&](int i) { return hex.substr(static_cast<std::size_t>(2 * i), 2); };
    std::string text;
    // Table bytes 00 11 22 33 44 55 66 77 become 33221100-5544-7766 with little-endian fields and
    // 00112233-4455-6677 without. The last eight bytes keep their order in both layouts.
    const std::array<int, 16> order =
        littleEndianFields ? std::array<int, 16>{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}
                           : std::array<int, 16>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += byte(order[static_cast<std::size_t>(i)]);
    }
    return text;
}

// Tells DumpFileFor how much is missing from a fixture: a DumpBin is already a file dmidecode can
// read, a BareTable needs an entry point made for it, and a SysfsPair has its entry point and its
// table in two files that must be joined.
enum class Layout { DumpBin, BareTable, SysfsPair };

struct Fixture {
    const char* name;
    Layout layout;
};

// Found by argument-dependent lookup, so it has to stay in the same namespace as Fixture; failure
// messages then show the fixture's name.
void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

// Every table in tests/fixtures/smbios. Bare tables carry no version; they are given 3.0 on both sides.
constexpr Fixture kFixtures[] = {
    {"Asus-UX307LA.bin", Layout::DumpBin},
    {"GigaByte-X399.bin", Layout::DumpBin},
    {"Lenovo-ThinkPad-T480.bin", Layout::DumpBin},
    {"Lenovo-ThinkPad-T490.bin", Layout::DumpBin},
    {"MSI-MS-7816.bin", Layout::DumpBin},
    {"VMWare.bin", Layout::DumpBin},
    {"ASRock-Single-Ryzen.dmi", Layout::BareTable},
    {"Dell-PowerEdge-R630-Dual-Xeon.dmi", Layout::BareTable},
    {"HyperV.dmi", Layout::BareTable},
    {"SuperMicro-Dual-Xeon.dmi", Layout::BareTable},
    {"Lenovo-ThinkPad-T440s", Layout::SysfsPair},
};

// The file both decoders read.
fs::path DumpFileFor(const Fixture& fixture) {
    const fs::path dir = smbios_test::FixtureDir();
    // The path returned here is the fixture itself and not a copy, so callers must neither change
    // nor remove the file.
    if (fixture.layout == Layout::DumpBin) {
        return dir / fixture.name;
    }
    Bytes dump;
    if (fixture.layout == Layout::BareTable) {
        dump = smbios_test::DumpWithSm3EntryPoint(smbios_test::ReadFile(dir / fixture.name), 3, 0);
    } else {
        const std::string stem = fixture.name;
        // The original entry point is kept for the pair, so the version comes from the machine and
        // not from an assumed 3.0.
        dump = smbios_test::DumpWithEntryPoint(smbios_test::ReadFile(dir / (stem + ".smbios_entry_point")),
                                               smbios_test::ReadFile(dir / (stem + ".DMI")));
    }
    // The path depends on the fixture's name alone, so the tests that ask for the same fixture
    // share one temporary file. It is left in place after the comparison.
    const fs::path path =
        fs::temp_directory_path() / (std::string("quillon-smbios-") + fixture.name + ".bin");
    smbios_test::WriteFile(path, dump);
    return path;
}

// The pointers refer to elements of the caller's vector, which must outlive them and must not grow
// or shrink meanwhile. Table order is kept, so index i here can be matched with the i-th device or
// processor of the program.
std::vector<const DmiBlock*> BlocksOfType(const std::vector<DmiBlock>& blocks, int type) {
    std::vector<const DmiBlock*> out;
    for (const auto& b : blocks) {
        if (b.type == type) {
            out.push_back(&b);
        }
    }
    return out;
}

void CompareBios(const TOrdex_SMBIOS& ours, const DmiBlock& bios) {
    ExpectSameString(ours.BIOSVendor(), bios.Get("Vendor"), "BIOS vendor");
    ExpectSameString(ours.BIOSVersion(), bios.Get("Version"), "BIOS version");
    ExpectSameString(ours.BIOSDate(), bios.Get("Release Date"), "BIOS date");
    if (const auto rom = bios.Get("ROM Size")) {
        const auto bytes = ParseSize(*rom);
        // ParseSize gives nullopt for a unit it does not know and 0 for an extended size of 0;
        // both cases go to the fallback.
        if (bytes && *bytes != 0) {
            EXPECT_EQ(ours.BIOSSize(), *bytes) << "BIOS ROM size, dmidecode: " << *rom;
        } else {
            // An extended size of 0 (or of an unknown unit) falls back to the ROM size byte FFh:
            // (FFh + 1) x 64 KiB.
            EXPECT_EQ(ours.BIOSSize(), 16u << 20) << "BIOS ROM size, dmidecode: " << *rom;
        }
    }
}

void CompareSystem(const TOrdex_SMBIOS& ours, const DmiBlock& system, bool littleEndianUuid) {
    ExpectSameString(ours.SystemManufacturer(), system.Get("Manufacturer"), "system manufacturer");
    ExpectSameString(ours.SystemModel(), system.Get("Product Name"), "system product");
    ExpectSameString(ours.SystemVersion(), system.Get("Version"), "system version");
    ExpectSameString(ours.SystemSerial(), system.Get("Serial Number"), "system serial");
    if (const auto uuid = system.Get("UUID")) {
        // SystemUUID holds the bytes in table order as hex text, so it is put into dmidecode's
        // layout first. Both sides are then lowered, since the case of the digits may differ
        // between dmidecode versions.
        EXPECT_EQ(core::LowerCase(DmidecodeUuid(ours.SystemUUID(), littleEndianUuid)), core::LowerCase(*uuid))
            << "system UUID " << ours.SystemUUID();
    }
}

void CompareBoard(const TOrdex_SMBIOS& ours, const DmiBlock& board) {
    ExpectSameString(ours.MainBoardManufacturer(), board.Get("Manufacturer"), "board manufacturer");
    ExpectSameString(ours.MainBoardModel(), board.Get("Product Name"), "board product");
    ExpectSameString(ours.MainBoardVersion(), board.Get("Version"), "board version");
    ExpectSameString(ours.MainBoardSerial(), board.Get("Serial Number"), "board serial");
    ExpectSameString(ours.MainBoardAssetTag(), board.Get("Asset Tag"), "board asset tag");
}

void CompareChassis(const TOrdex_SMBIOS& ours, const DmiBlock& chassis) {
    if (const auto type = chassis.Get("Type")) {
        // Our value is one below the number in the table, so a stored 9 becomes 10, "Notebook".
        // The cast to eight bits makes a stored 255 wrap to 0, which is also what ValueOfName
        // returns for a name outside the list.
        EXPECT_EQ(static_cast<unsigned>(static_cast<std::uint8_t>(ours.ChassisModel() + 1)),
                  ValueOfName(kChassisTypeNames, *type))
            << "chassis type, dmidecode: " << *type;
    }
}

void CompareMemoryDevice(const TSMBIOS_MemoryDevice& ours, const DmiBlock& theirs, bool version27,
                         int index) {
    const std::string what = "memory device " + std::to_string(index) + ": ";
    if (const auto size = theirs.Get("Size")) {
        // These two texts are not sizes and would give nullopt from ParseSize, so they are handled
        // before the general case.
        if (*size == "No Module Installed") {
            EXPECT_EQ(ours.SizeB, 0u) << what << "size";
        } else if (*size == "Unknown") {
            // Size word FFFFh: bit 15 says kilobytes, so the rule gives 7FFFh KiB.
            EXPECT_EQ(ours.SizeB, 0x7FFFull * 1024) << what << "size";
        } else {
            // Our size is wrapped in an optional so that a size text that cannot be parsed fails
            // the comparison instead of being read as a number.
            EXPECT_EQ(std::optional<std::uint64_t>(ours.SizeB), ParseSize(*size)) << what << "size " << *size;
        }
    }
    if (const auto form = theirs.Get("Form Factor")) {
        // The stored value counts from 0 here too: 8 becomes 9, "DIMM", and 255 wraps to 0. The
        // device type below is treated the same way.
        const unsigned value = static_cast<std::uint8_t>(ours.FormFactor + 1);
        EXPECT_EQ(value, ValueOfName(kFormFactorNames, *form)) << what << "form factor " << *form;
    }
    ExpectSameString(ours.DeviceLocator, theirs.Get("Locator"), what + "locator");
    ExpectSameString(ours.BankLocator, theirs.Get("Bank Locator"), what + "bank");
    if (const auto type = theirs.Get("Type")) {
        const unsigned value = static_cast<std::uint8_t>(ours.Device + 1);
        EXPECT_EQ(value, ValueOfName(kMemoryTypeNames, *type)) << what << "type " << *type;
    }
    if (const auto speed = theirs.Get("Speed")) {
        // stoul stops at the first character that is not a digit, so "2667 MT/s" gives 2667.
        // "Unknown" has no digits and would make it throw, which is why it is mapped to 0 first.
        const unsigned mts = *speed == "Unknown" ? 0 : static_cast<unsigned>(std::stoul(*speed));
        EXPECT_EQ(ours.MaxSpeed, mts) << what << "speed " << *speed;
    }
    if (const auto configured = theirs.Get("Configured Memory Speed")) {
        const unsigned mts = *configured == "Unknown" ? 0 : static_cast<unsigned>(std::stoul(*configured));
        // The configured speed is read for tables of version 2.7 and later only.
        EXPECT_EQ(ours.Speed, version27 ? mts : 0u) << what << "configured speed " << *configured;
    }
    ExpectSameString(ours.Manufacturer, theirs.Get("Manufacturer"), what + "manufacturer");
    ExpectSameString(ours.SerialNumber, theirs.Get("Serial Number"), what + "serial");
    ExpectSameString(ours.PartNumber, theirs.Get("Part Number"), what + "part number");
}

// Both decoders read the same file; the structures and the fields both decode must agree.
void CompareWithDmidecode(const fs::path& dump) {
    const auto output = RunDmidecode(dump);
    // An empty output also ends up here, so a missing dmidecode fails with a message that says so
    // and is not mistaken for a table without structures.
    ASSERT_TRUE(output && output->find("SMBIOS") != std::string::npos)
        << "dmidecode did not run on " << dump << " (scripts/install-deps.sh installs it)";
    auto blocks = ParseDmidecode(*output);
    // dmidecode names a structure that does not lie wholly inside the table ("<TRUNCATED>") and stops;
    // this program's walk stops before it. Neither decodes it.
    if (!blocks.empty() && blocks.back().truncated) {
        // This has to come before BlocksOfType is called, as the pointers it returns must refer to
        // the final list.
        blocks.pop_back();
    }

    TSMBIOSHeader bareVersion;
    bareVersion.MajorVersion = 3;
    auto file = ReadSmbiosDump(smbios_test::ReadFile(dump), bareVersion);
    // Declared before the decoder so that it is destroyed after it.
    platform::fake::FakePlatform machine;
    TOrdex_SMBIOS ours(nullptr, machine.Get());
    // The table is moved out of the file object, so from here on its bytes are to be reached
    // through the reader only.
    ours.DecodeTable(file.header, std::move(file.table));
    const auto& reader = ours.Reader();

    // The same structures, in the same order.
    ASSERT_EQ(reader.TableCount(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(reader.Tables()[i].Header.Typ, blocks[i].type) << "structure " << i;
        EXPECT_EQ(reader.Tables()[i].Header.Length, blocks[i].length) << "structure " << i;
    }

    // For types 0 to 3 only the first structure in the table is compared. A type that is absent,
    // as happens in the shortened tables, is skipped without failing.
    if (const auto bios = BlocksOfType(blocks, 0); !bios.empty()) {
        CompareBios(ours, *bios.front());
    }
    if (const auto system = BlocksOfType(blocks, 1); !system.empty()) {
        // SMBIOS 2.6 introduced the little-endian UUID fields, so the expected byte order follows
        // the version that the reader took from this file.
        CompareSystem(ours, *system.front(), reader.VersionAtLeast(2, 6));
    }
    if (const auto board = BlocksOfType(blocks, 2); !board.empty()) {
        CompareBoard(ours, *board.front());
    }
    if (const auto chassis = BlocksOfType(blocks, 3); !chassis.empty()) {
        CompareChassis(ours, *chassis.front());
    }
    const auto processors = BlocksOfType(blocks, 4);
    // The counts are compared even when there are none, and equal counts make the shared index in
    // the loop valid on both sides.
    ASSERT_EQ(ours.ProcessorCount(), processors.size());
    for (std::size_t i = 0; i < processors.size(); ++i) {
        ExpectSameString(ours.GetProc(i).Socket, processors[i]->Get("Socket Designation"),
                         "processor " + std::to_string(i) + " socket");
    }
    const auto devices = BlocksOfType(blocks, 17);
    ASSERT_EQ(ours.MemoryDeviceCount(), devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The flag tells whether the configured speed is expected at all; below version 2.7 the
        // comparison demands 0 whatever dmidecode prints.
        CompareMemoryDevice(ours.GetMemoryDevice(i), *devices[i], reader.VersionAtLeast(2, 7),
                            static_cast<int>(i));
    }
}

class DmidecodeAgreement : public testing::TestWithParam<Fixture> {};

TEST_P(DmidecodeAgreement, DecodesTheFieldsDmidecodeDecodes) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test body, so nothing below it runs on Windows.
    GTEST_SKIP() << "dmidecode runs on the Linux build; the decoding is the same code";
#endif
    CompareWithDmidecode(DumpFileFor(GetParam()));
}

// The same table cut short at odd places (inside the first structure's formatted area, inside a string
// set, one byte before the end, ...), behind an entry point that gives the cut length: both decoders
// keep the structures that lie wholly inside and agree on them.
TEST_P(DmidecodeAgreement, AgreesOnTablesCutShort) {
#ifdef _WIN32
    GTEST_SKIP() << "dmidecode runs on the Linux build; the decoding is the same code";
#endif
    const Fixture fixture = GetParam();
    TSMBIOSHeader bareVersion;
    bareVersion.MajorVersion = 3;
    const auto whole = ReadSmbiosDump(smbios_test::ReadFile(DumpFileFor(fixture)), bareVersion);
    const std::size_t size = whole.table.size();
    // With more than 64 bytes the six cuts are all different, rising and shorter than the table.
    // At 65 bytes they would be 3, 17, 21, 39, 60 and 64.
    ASSERT_GT(size, 64u);
    // A cut to 3 bytes does not even hold the 4-byte structure header, so both sides must come out
    // with no structures at all.
    for (const std::size_t cut :
         {std::size_t{3}, std::size_t{17}, size / 3, size / 2 + 7, size - 5, size - 1}) {
        SCOPED_TRACE("table cut to " + std::to_string(cut) + " of " + std::to_string(size) + " bytes");
        const Bytes table(whole.table.begin(), whole.table.begin() + static_cast<std::ptrdiff_t>(cut));
        const fs::path path = fs::temp_directory_path() /
                              (std::string("quillon-smbios-cut-") + fixture.name + "-" + std::to_string(cut));
        // The entry point is made anew because it states the table's length. It keeps the version
        // of the whole table, so that rules depending on the version apply as before.
        smbios_test::WriteFile(
            path, smbios_test::DumpWithSm3EntryPoint(table, whole.header.MajorVersion,
                                                     whole.header.MinorVersion, whole.header.DmiRevision));
        CompareWithDmidecode(path);
        // An ASSERT that fails inside CompareWithDmidecode leaves only that function, so the file
        // is still removed and the next cut is still tried.
        fs::remove(path);
    }
}

// Offsets of the first structures of a well-formed table (formatted area, then strings up to a double zero).
std::vector<std::size_t> StructureOffsets(const Bytes& table, std::size_t count) {
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    // The 4 bytes are the structure header; fewer than that cannot start another structure. The
    // result may therefore be shorter than count, which the caller has to check.
    while (offsets.size() < count && at + 4 <= table.size()) {
        offsets.push_back(at);
        // Byte 1 of the header is the length of the formatted area, so the strings start right
        // after it.
        std::size_t end = at + table[at + 1];
        // Testing end + 1 against the size keeps both reads inside the table even when no double
        // zero follows.
        while (end + 1 < table.size() && (table[end] != 0 || table[end + 1] != 0)) {
            ++end;
        }
        // Steps over the two zeros. A structure of length 24 without strings has them at 24 and
        // 25, so the next one starts at 26.
        at = end + 2;
    }
    return offsets;
}

// Damaged copies of the table: a length byte below the header's 4 bytes, the end-of-table type first or
// in the middle, a length that runs over the following structures. Both decoders stop at the same place.
TEST_P(DmidecodeAgreement, AgreesOnDamagedTables) {
#ifdef _WIN32
    GTEST_SKIP() << "dmidecode runs on the Linux build; the decoding is the same code";
#endif
    const Fixture fixture = GetParam();
    TSMBIOSHeader bareVersion;
    bareVersion.MajorVersion = 3;
    const auto whole = ReadSmbiosDump(smbios_test::ReadFile(DumpFileFor(fixture)), bareVersion);
    const auto at = StructureOffsets(whole.table, 6);
    // The damage list uses indices up to at[5], so a table with fewer structures has to stop here.
    ASSERT_EQ(at.size(), 6u);
    struct Damage {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Each entry changes a single byte: offset + 0 is a structure's type, where 127 marks the end
    // of the table, and offset + 1 is its length.
    const Damage damages[] = {
        {"length 3 in the sixth structure", at[5] + 1, 3},
        {"length 0 in the fifth structure", at[4] + 1, 0},
        {"end of table first", at[0], 127},
        {"end of table as the fourth structure", at[3], 127},
        {"length 255 in the third structure", at[2] + 1, 255},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each round starts from a fresh copy, so one damage does not carry over into the next.
        Bytes table = whole.table;
        table[d.offset] = d.value;
        const fs::path path =
            fs::temp_directory_path() / (std::string("quillon-smbios-damaged-") + fixture.name + ".bin");
        // The stated length still covers the whole table, so a walk that ends early does so
        // because of the changed byte.
        smbios_test::WriteFile(
            path, smbios_test::DumpWithSm3EntryPoint(table, whole.header.MajorVersion,
                                                     whole.header.MinorVersion, whole.header.DmiRevision));
        CompareWithDmidecode(path);
        fs::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(RealTables, DmidecodeAgreement, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // GoogleTest allows only letters, digits and underscores here, so
                                 // "HyperV.dmi" becomes "HyperV_dmi". Fixture names must stay
                                 // distinct after this replacement. The cast is needed because
                                 // isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
