/*
 * Turns device setup and kernel graphics data into two text files under display/ and back. Both
 * consist of "[section]" headers with "key=value" lines, which ForEachLine cuts up while
 * ParseTyped and ParseAnswer turn the values into bytes. The recording classes pass each call to
 * the inner object and keep what it answered in `recorded`, which WriteTo formats. Kernel graphics
 * queries name an adapter by handle, so they are recorded only between opening it by LUID and
 * closing it through the same recorder. Loading resets both fakes before it reads the files.
 */
#include "platform/capture/display_capture.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/byte_reader.h"
#include "core/log.h"
#include "core/text.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDevicesFile = "display/devices.txt";
constexpr std::string_view kKernelGraphicsFile = "display/kernel_graphics.txt";

// Two lower-case digits per byte with single spaces between them: 0x0A, 0xFF gives "0a ff". The
// buffer just holds a space, two digits and the terminator.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char pair[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : " %02x", bytes[i]);
        out += pair;
    }
    return out;
}

// Separators are optional, so "0aff", "0a ff" and "0a,ff" give the same two bytes. One bad
// character rejects the whole text, whereas empty text is a valid answer of no bytes.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ',') {
            ++i;
            continue;
        }
        // The two digits of a byte must stand together; a single digit at the end or before a
        // separator is an error.
        if (i + 1 >= text.size() || core::HexDigitValue(text[i]) < 0 ||
            core::HexDigitValue(text[i + 1]) < 0) {
            return std::nullopt;
        }
        bytes.push_back(
            static_cast<std::uint8_t>(core::HexDigitValue(text[i]) * 16 + core::HexDigitValue(text[i + 1])));
        i += 2;
    }
    return bytes;
}

// The whole text has to be the number. Spaces, a "+" or "0x" prefix, trailing characters and
// values that do not fit T all give no result, so "12 " fails where a lenient reader would return
// 12.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base = 10) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Lowest byte first: 0x1234 with width 4 gives 34 12 00 00.
std::vector<std::uint8_t> LittleEndian(std::uint64_t value, std::size_t width) {
    std::vector<std::uint8_t> bytes(width);
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// A string that reads back to the same bytes and fits on one line: text up to one terminator.
std::optional<std::string> PlainText(const std::vector<std::uint8_t>& bytes) {
    std::string text = core::Utf16LeBytesToUtf8(bytes.data(), bytes.size());
    // Encoding the text again and comparing shows whether anything would be lost. A string stored
    // without its terminator fails this test, as does one with a line break, which would split the
    // line in the file; both are then written as hex.
    if (text.find_first_of("\r\n") != std::string::npos || core::Utf8ToUtf16LeBytes(text, true) != bytes) {
        return std::nullopt;
    }
    return text;
}

// Typed value <-> text: "string:", "guid:", "uint32:", "uint64:" or "hex(T):".
std::string FormatTyped(std::uint32_t type, const std::vector<std::uint8_t>& data, bool registryTypes) {
    // Registry values and device properties number their types differently, so the caller has to
    // say which numbering applies.
    const std::uint32_t stringType =
        registryTypes ? static_cast<std::uint32_t>(RegType::String) : kDevPropTypeString;
    if (type == stringType) {
        if (const auto text = PlainText(data)) {
            return "string:" + *text;
        }
    }
    if (!registryTypes && type == kDevPropTypeGuid && data.size() == 16) {
        return "guid:" + DevicePropertyGuidText(DeviceProperty{type, data});
    }
    char prefix[24];
    // The fallback for everything else, numbers included: the type in hex, then the bytes, so a
    // registry DWORD of 5 becomes "hex(4):05 00 00 00". The "uint32:" and "uint64:" forms are only
    // read, never written.
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
    return prefix + HexBytes(data);
}

// Reads what FormatTyped writes, plus the two number forms. An unknown form or a bad value gives
// no result, and the callers then skip that line alone.
std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>> ParseTyped(std::string_view text,
                                                                              bool registryTypes) {
    // Only the first colon separates, so a string value may contain more of them.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view form = text.substr(0, colon);
    const std::string_view value = text.substr(colon + 1);
    if (form == "string") {
        return std::pair{registryTypes ? static_cast<std::uint32_t>(RegType::String) : kDevPropTypeString,
                         core::Utf8ToUtf16LeBytes(value, true)};
    }
    if (form == "guid") {
        auto bytes = GuidBytes(value);
        return bytes.empty() ? std::nullopt : std::optional(std::pair{kDevPropTypeGuid, std::move(bytes)});
    }
    if (form == "uint32") {
        const auto n = ParseNumber<std::uint32_t>(value);
        return n ? std::optional(std::pair{
                       registryTypes ? static_cast<std::uint32_t>(RegType::Dword) : kDevPropTypeUint32,
                       LittleEndian(*n, 4)})
                 : std::nullopt;
    }
    if (form == "uint64") {
        const auto n = ParseNumber<std::uint64_t>(value);
        return n ? std::optional(std::pair{
                       registryTypes ? static_cast<std::uint32_t>(RegType::Qword) : kDevPropTypeUint64,
                       LittleEndian(*n, 8)})
                 : std::nullopt;
    }
    if (form.starts_with("hex(") && form.ends_with(")")) {
        // Cuts the type out of the brackets: "hex(7)" has 6 characters, so one is taken from
        // position 4. Empty brackets fail in ParseNumber, but an empty byte list is accepted as
        // empty data.
        const auto type = ParseNumber<std::uint32_t>(form.substr(4, form.size() - 5), 16);
        auto bytes = ParseHexBytes(value);
        return type && bytes ? std::optional(std::pair{*type, std::move(*bytes)}) : std::nullopt;
    }
    return std::nullopt;
}

// Bare bytes of a kernel graphics answer, or one of the number forms.
std::optional<std::vector<std::uint8_t>> ParseAnswer(std::string_view text) {
    // Kernel graphics answers carry no type, so the one ParseTyped returns is dropped and only the
    // bytes are used: "uint32:5" gives 05 00 00 00.
    if (text.starts_with("uint32:") || text.starts_with("uint64:")) {
        auto typed = ParseTyped(text, false);
        return typed ? std::optional(std::move(typed->second)) : std::nullopt;
    }
    return ParseHexBytes(text);
}

std::optional<AdapterLuid> ParseLuid(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // The high part is signed but is written as eight unsigned hex digits. Reading it as unsigned
    // and converting afterwards lets a negative one such as FFFFFFFF through, which a signed parse
    // would reject as too large.
    const auto high = ParseNumber<std::uint32_t>(text.substr(0, colon), 16);
    const auto low = ParseNumber<std::uint32_t>(text.substr(colon + 1), 16);
    if (!high || !low) {
        return std::nullopt;
    }
    return AdapterLuid{*low, static_cast<std::int32_t>(*high)};
}

// Calls `line(section, key, value)` for every "key=value" line; section is the text of the last "[...]".
template <typename Fn>
void ForEachLine(std::string_view text, Fn line) {
    std::string section;
    // Kept apart from the text so that an empty header "[]" still counts as a section, unlike
    // lines before the first header.
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view l = text.substr(start, end - start);
        start = end + 1;
        if (!l.empty() && l.back() == '\r') {
            l.remove_suffix(1);
        }
        // Headers are tested before '=' is looked for, so a section name that contains '=' stays
        // whole.
        if (l.size() >= 2 && l.front() == '[' && l.back() == ']') {
            section = std::string(l.substr(1, l.size() - 2));
            inSection = true;
            continue;
        }
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos || eq == 0) {
            continue;
        }
        // The views are valid only during the call, because the next header overwrites `section`;
        // a callback must copy what it keeps.
        line(inSection ? std::optional<std::string_view>(section) : std::nullopt, l.substr(0, eq),
             l.substr(eq + 1));
    }
}

// Binary mode keeps "\n" as it is on each platform. A parent folder that cannot be created shows
// up as a failed stream and a false result.
bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// A missing file is normal and gives no result silently; one that exists but cannot be opened is
// logged. An empty file gives empty text, which still counts as present to the caller.
std::optional<std::string> ReadText(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (!in && !in.eof()) {
        core::log::Warning("Captured machine", "skipped " + path.string() + ": cannot be read");
        return std::nullopt;
    }
    return std::move(s).str();
}

}  // namespace

// Walks the device list, so an instance that only had properties queried but was not listed for a
// class does not reach the file.
std::string FormatDevices(const fake::FakeDeviceSetup& devices) {
    std::string out = devices.propertyQuery ? "propertyQuery=1\n" : "propertyQuery=0\n";
    for (const DeviceEntry& entry : devices.devices) {
        out += "[" + entry.instanceId + "]\nclass=" + entry.classGuid + "\n";
        // `byInstance` is keyed by the upper-case ID, while the section header keeps the spelling
        // of the list.
        const auto it = devices.byInstance.find(core::UpperCase(entry.instanceId));
        if (it == devices.byInstance.end()) {
            continue;
        }
        for (const auto& [name, property] : it->second.properties) {
            out += name + "=" + FormatTyped(property.type, property.data, false) + "\n";
        }
        for (const auto& [spdrp, value] : it->second.registryProperties) {
            out += "registry." + std::to_string(spdrp) + "=" +
                   FormatTyped(static_cast<std::uint32_t>(value.type), value.data, true) + "\n";
        }
    }
    return out;
}

// Adds to `devices` without clearing it; LoadCapturedDisplay does the reset. Lines that cannot be
// parsed are skipped one by one.
void ParseDevices(fake::FakeDeviceSetup& devices, std::string_view text) {
    ForEachLine(text,
                [&](std::optional<std::string_view> section, std::string_view key, std::string_view value) {
                    if (!section) {
                        if (key == "propertyQuery") {
                            devices.propertyQuery = value != "0";
                        }
                        return;
                    }
                    const std::string instance(*section);
                    auto& device = devices.byInstance[core::UpperCase(instance)];
                    // This line is what puts the device on the list. A section without it still
                    // answers property queries by instance ID but is not enumerated.
                    if (key == "class") {
                        devices.devices.push_back({instance, std::string(value)});
                    } else if (key.starts_with("registry.")) {
                        const auto spdrp = ParseNumber<std::uint32_t>(key.substr(9));
                        const auto typed = ParseTyped(value, true);
                        if (spdrp && typed) {
                            device.registryProperties[*spdrp] =
                                RegValue{static_cast<RegType>(typed->first), typed->second};
                        }
                    } else if (const std::size_t colon = key.rfind(':'); colon != std::string_view::npos) {
                        // The property number follows the last colon of the key, and everything
                        // before it names the property set.
                        const auto pid = ParseNumber<std::uint32_t>(key.substr(colon + 1));
                        const auto typed = ParseTyped(value, false);
                        if (pid && typed) {
                            // The name is built again by the function the recorder uses, so both
                            // produce the same map key.
                            device.properties[fake::DevicePropertyName({key.substr(0, colon), *pid})] =
                                DeviceProperty{typed->first, typed->second};
                        }
                    }
                });
}

std::string FormatKernelGraphics(const fake::FakeKernelGraphics& kernelGraphics) {
    std::string out;
    char header[40];
    for (const auto& [luid, adapter] : kernelGraphics.adapters) {
        // The cast makes a negative high part print as eight plain digits, the form ParseLuid
        // reads back.
        std::snprintf(header, sizeof header, "[luid %08X:%08X]\n", static_cast<std::uint32_t>(luid.highPart),
                      luid.lowPart);
        out += header;
        // Written for each adapter, so one that was seen but could not be opened fails to open
        // again after loading.
        out += adapter.opens ? "open=1\n" : "open=0\n";
        for (const auto& [type, bytes] : adapter.info) {
            out += "info." + std::to_string(type) + "=" + HexBytes(bytes) + "\n";
        }
        for (const auto& [node, bytes] : adapter.nodes) {
            out += "node." + std::to_string(node) + "=" + HexBytes(bytes) + "\n";
        }
        // An adapter without statistics gets no line, which differs from "statistics=" with no
        // bytes.
        if (adapter.statistics) {
            out += "statistics=" + HexBytes(*adapter.statistics) + "\n";
        }
    }
    return out;
}

void ParseKernelGraphics(fake::FakeKernelGraphics& kernelGraphics, std::string_view text) {
    // The presence of the file is enough, even if it lists no adapter.
    kernelGraphics.available = true;
    ForEachLine(text,
                [&](std::optional<std::string_view> section, std::string_view key, std::string_view value) {
                    if (!section || !section->starts_with("luid ")) {
                        return;
                    }
                    const auto luid = ParseLuid(section->substr(5));
                    if (!luid) {
                        return;
                    }
                    // Creates the adapter at its first line; further sections with the same LUID
                    // add to it.
                    auto& adapter = kernelGraphics.adapters[*luid];
                    // Has to come before ParseAnswer, which expects digit pairs and would reject
                    // the single digit of "open=1".
                    if (key == "open") {
                        adapter.opens = value != "0";
                        return;
                    }
                    auto bytes = ParseAnswer(value);
                    if (!bytes) {
                        return;
                    }
                    if (key == "statistics") {
                        adapter.statistics = std::move(*bytes);
                    } else if (key.starts_with("info.")) {
                        if (const auto type = ParseNumber<std::uint32_t>(key.substr(5))) {
                            adapter.info[*type] = std::move(*bytes);
                        }
                    } else if (key.starts_with("node.")) {
                        if (const auto node = ParseNumber<std::uint32_t>(key.substr(5))) {
                            adapter.nodes[*node] = std::move(*bytes);
                        }
                    }
                });
}

void LoadCapturedDisplay(fake::FakeDeviceSetup& devices, fake::FakeKernelGraphics& kernelGraphics,
                         const fs::path& machineFolder) {
    // Both fakes start empty, so nothing of an earlier machine remains when a file is missing.
    devices = fake::FakeDeviceSetup{};
    kernelGraphics.adapters.clear();
    kernelGraphics.available = false;
    if (const auto text = ReadText(machineFolder / kDevicesFile)) {
        ParseDevices(devices, *text);
    }
    if (const auto text = ReadText(machineFolder / kKernelGraphicsFile)) {
        ParseKernelGraphics(kernelGraphics, *text);
    }
}

// Although const, the call updates `recorded`, as do the other query methods of the recorders.
std::vector<DeviceEntry> RecordingDeviceSetup::PresentDevicesOfClass(std::string_view classGuid) const {
    auto entries = inner_.PresentDevicesOfClass(classGuid);
    // The class's list replaces what an earlier call recorded for it; other classes stay.
    std::erase_if(recorded.devices, [&](const DeviceEntry& recordedEntry) {
        return core::SameText(recordedEntry.classGuid, classGuid);
    });
    recorded.devices.insert(recorded.devices.end(), entries.begin(), entries.end());
    return entries;
}

// The value reaches the file only if this was called; otherwise WriteTo writes the initial one.
bool RecordingDeviceSetup::HasPropertyQuery() const {
    recorded.propertyQuery = inner_.HasPropertyQuery();
    return recorded.propertyQuery;
}

std::optional<DeviceProperty> RecordingDeviceSetup::GetDeviceProperty(std::string_view instanceId,
                                                                      const DevicePropertyKey& key) const {
    auto property = inner_.GetDeviceProperty(instanceId, key);
    // A property the device does not have is not recorded, so it has no line in the file, and a
    // value recorded earlier stays. The upper-case key is the one FormatDevices looks up.
    if (property) {
        recorded.byInstance[core::UpperCase(instanceId)].properties[fake::DevicePropertyName(key)] =
            *property;
    }
    return property;
}

std::optional<RegValue> RecordingDeviceSetup::GetDeviceRegistryProperty(std::string_view instanceId,
                                                                        std::uint32_t spdrp) const {
    auto value = inner_.GetDeviceRegistryProperty(instanceId, spdrp);
    if (value) {
        recorded.byInstance[core::UpperCase(instanceId)].registryProperties[spdrp] = *value;
    }
    return value;
}

bool RecordingDeviceSetup::WriteTo(const fs::path& dir) const {
    return WriteText(dir / kDevicesFile, FormatDevices(recorded));
}

bool RecordingKernelGraphics::CanOpenFromLuid() const {
    return inner_.CanOpenFromLuid();
}

// A failed open is recorded too, as "open=0". Each call replaces the previous result for the LUID,
// so the last one counts.
std::optional<std::uint32_t> RecordingKernelGraphics::OpenAdapterFromLuid(AdapterLuid luid) const {
    const auto handle = inner_.OpenAdapterFromLuid(luid);
    recorded.adapters[luid].opens = handle.has_value();
    if (handle) {
        // Later queries carry only the handle; this entry leads them back to the adapter they
        // belong to.
        open_[*handle] = luid;
    }
    return handle;
}

std::optional<std::vector<std::uint8_t>> RecordingKernelGraphics::QueryAdapterInfo(
    std::uint32_t adapter, std::uint32_t type, std::vector<std::uint8_t> data) const {
    // Must be read before `data` is moved into the inner call. The node number is in the low 16
    // bits, so 0x00010002 means node 2; other query types do not use it.
    const std::uint32_t node = core::ByteReader(data).U32(0) & 0xFFFF;
    auto answer = inner_.QueryAdapterInfo(adapter, type, std::move(data));
    const auto it = open_.find(adapter);
    // A handle that was not opened through this recorder still gets its answer, but nothing is
    // recorded.
    if (answer && it != open_.end()) {
        auto& recordedAdapter = recorded.adapters[it->second];
        (type == kKmtQueryNodeMetadata ? recordedAdapter.nodes[node] : recordedAdapter.info[type]) = *answer;
    }
    return answer;
}

// Statistics are asked by LUID, so they are recorded even when the adapter is not open.
std::optional<std::vector<std::uint8_t>> RecordingKernelGraphics::QueryAdapterStatistics(
    AdapterLuid luid) const {
    auto answer = inner_.QueryAdapterStatistics(luid);
    if (answer) {
        recorded.adapters[luid].statistics = *answer;
    }
    return answer;
}

void RecordingKernelGraphics::CloseAdapter(std::uint32_t adapter) const {
    // Forgotten before the inner close, so a handle number that is used again is not credited to
    // the old adapter.
    open_.erase(adapter);
    inner_.CloseAdapter(adapter);
}

bool RecordingKernelGraphics::WriteTo(const fs::path& dir) const {
    // Without support for opening by LUID there is nothing to write, and that counts as success.
    // The absent file makes LoadCapturedDisplay leave `available` false, which carries the same
    // fact.
    if (!inner_.CanOpenFromLuid()) {
        return true;
    }
    return WriteText(dir / kKernelGraphicsFile, FormatKernelGraphics(recorded));
}

}  // namespace platform::capture
