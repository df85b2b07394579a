/*
 * Writes the answers about a machine, its clock and registry write times as "key=value" lines, and
 * applies such lines to a fake platform. FormatMachineInfo asks its sources at the time of the
 * call, using the device classes it is given to know which descriptions to request.
 * ApplyMachineInfoText reads the lines with the WMI row parser and leaves the present value in
 * place where a line is missing or its number or flag is malformed. Where old answers must not
 * survive, ClearMachineAnswers has to run before it.
 */
#include "platform/capture/machine_info_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/text.h"
#include "platform/capture/machine_capture.h"
#include "platform/reg_file.h"

namespace platform::capture {
namespace {

constexpr std::string_view kDevicePrefix = "device.";
constexpr std::string_view kWrittenPrefix = "registryWritten.";

// The whole text must be one number that fits T: an empty text, "12a" or, for a byte, "256" gives
// nullopt. from_chars ignores the locale, so a file reads the same on every system.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// Accepts exactly "0" and "1". Anything else, such as "true", gives nullopt, so that the caller
// can keep its present value.
std::optional<bool> ParseFlag(std::string_view text) {
    if (text == "0" || text == "1") {
        return text == "1";
    }
    return std::nullopt;
}

// The shortest form of a double has at most 24 characters, as in "-2.2250738585072014e-308", so
// the buffer cannot run out and the error code needs no check.
std::string RealText(double value) {
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);  // shortest that reads back
    return std::string(buf.data(), r.ptr);
}

// A key must not hold '=' or a line break: the line could not be read back.
void Line(std::string& out, std::string_view key, std::string_view value) {
    // Only the key is tested. A value may hold these characters, because line breaks are escaped
    // and the reader splits at the first "=".
    if (key.find_first_of("=\r\n") == std::string_view::npos) {
        AppendTextLine(out, key, value);
    }
}

// "1,129,0": the three state bytes of Scroll, Num and Caps Lock.
std::optional<std::array<std::uint8_t, 3>> ParseLockKeys(std::string_view text) {
    const auto parts = core::Split(text, ',');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 3> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto byte = ParseNumber<std::uint8_t>(parts[i]);
        // One bad part rejects all three, so "1,256,0" changes nothing instead of mixing old and
        // new states.
        if (!byte) {
            return std::nullopt;
        }
        keys[i] = *byte;
    }
    return keys;
}

// The first backslash separates the root name from the path, which may contain more of them.
void ApplyRegistryWriteTime(fake::FakeRegistry& registry, std::string_view key, std::string_view value) {
    const auto slash = key.find('\\');
    const auto root = ParseRegRoot(key.substr(0, slash));
    const auto fileTime = ParseNumber<std::uint64_t>(value);
    // The test for a missing backslash guards the substr below: npos + 1 wraps to 0 and would pass
    // the root name as the path.
    if (root && fileTime && slash != std::string_view::npos) {
        registry.SetLastWriteTime(*root, key.substr(slash + 1), *fileTime);
    }
}

}  // namespace

std::optional<std::string> RecordingMachineInfo::FirstDeviceDescriptionOfClass(
    std::string_view className) const {
    // Noted before the inner call, so a class without any device is remembered too. Lower case
    // merges spellings and matches the keys ApplyMachineInfoText stores; the inner interface still
    // gets the caller's spelling.
    deviceClasses_.insert(core::LowerCase(className));
    return inner_.FirstDeviceDescriptionOfClass(className);
}

// A null machine or clock leaves out its group of lines. An optional answer without a value gets
// no line either, as the format has no way to write "no answer".
std::string FormatMachineInfo(const MachineTextSource& from) {
    std::string out;
    if (const IMachineInfo* m = from.machine) {
        Line(out, "wow64", m->IsWow64Process() ? "1" : "0");
        if (const auto types = m->Wow64Process2()) {
            Line(out, "wow64.process", std::to_string(types->process));
            Line(out, "wow64.native", std::to_string(types->native));
        }
        Line(out, "elevatedAdministrator", m->IsElevatedAdministrator() ? "1" : "0");
        for (const std::string& className : from.deviceClasses) {
            if (const auto description = m->FirstDeviceDescriptionOfClass(className)) {
                Line(out, std::string(kDevicePrefix) + className, *description);
            }
        }
        const auto keys = m->LockKeyStates();
        Line(out, "lockKeys",
             std::to_string(keys[0]) + "," + std::to_string(keys[1]) + "," + std::to_string(keys[2]));
        if (const auto tpm = m->TpmVersion()) {
            Line(out, "tpmVersion", std::to_string(*tpm));
        }
    }
    if (from.clock) {
        // Both clock values are taken now, when the text is made, and not when the run first asked
        // for them.
        Line(out, "clock.tickCount", std::to_string(from.clock->TickCount()));
        Line(out, "clock.localNow", RealText(from.clock->LocalNow()));
    }
    for (const auto& [key, fileTime] : from.registryWriteTimes) {
        // The root name and path are joined by the one backslash that ApplyRegistryWriteTime later
        // splits at.
        Line(out, std::string(kWrittenPrefix) + std::string(RegRootName(key.first)) + "\\" + key.second,
             std::to_string(fileTime));
    }
    return out;
}

// Rows have no meaning here: every line is handled alike, so blank lines are harmless. Unknown
// keys are ignored, and a repeated key takes the last usable value.
void ApplyMachineInfoText(fake::FakePlatform& m, std::string_view text) {
    auto& info = m.machine;
    for (const WmiRow& row : ParseWmiRows(text)) {
        for (const auto& [key, value] : row) {
            if (key == "wow64") {
                info.wow64 = ParseFlag(value).value_or(info.wow64);
            } else if (key == "wow64.process" || key == "wow64.native") {
                if (const auto machineType = ParseNumber<std::uint16_t>(value)) {
                    // The two halves arrive on separate lines, in either order. The first usable
                    // one creates the pair and the second fills it in; a bad number does not
                    // create it, since parsing comes first.
                    if (!info.wow64Machines) {
                        info.wow64Machines = Wow64Machines{};
                    }
                    (key == "wow64.process" ? info.wow64Machines->process : info.wow64Machines->native) =
                        *machineType;
                }
            } else if (key == "elevatedAdministrator") {
                info.elevatedAdministrator = ParseFlag(value).value_or(info.elevatedAdministrator);
            } else if (key.starts_with(kDevicePrefix) && key.size() > kDevicePrefix.size()) {
                info.deviceDescriptionByClass[core::LowerCase(key.substr(kDevicePrefix.size()))] = value;
            } else if (key == "lockKeys") {
                info.lockKeys = ParseLockKeys(value).value_or(info.lockKeys);
            } else if (key == "tpmVersion") {
                if (const auto version = ParseNumber<std::uint32_t>(value)) {
                    info.tpmVersion = *version;
                }
            } else if (key == "clock.tickCount") {
                m.clock.tick = ParseNumber<std::uint64_t>(value).value_or(m.clock.tick);
            } else if (key == "clock.localNow") {
                // from_chars also accepts "inf" and "nan", which are no usable time, hence the
                // test for a finite number.
                if (const auto now = ParseNumber<double>(value); now && std::isfinite(*now)) {
                    m.clock.localNow = *now;
                }
            } else if (key.starts_with(kWrittenPrefix)) {
                ApplyRegistryWriteTime(m.registry, std::string_view(key).substr(kWrittenPrefix.size()),
                                       value);
            }
        }
    }
}

// Machine answers return to the defaults of FakeMachineInfo, which need not be zero. In the
// registry only writeTime is reset; its keys and values are left alone.
void ClearMachineAnswers(fake::FakePlatform& m) {
    m.machine = fake::FakeMachineInfo();
    m.clock.tick = 0;
    m.clock.localNow = 0;
    m.registry.writeTime = 0;
}

}  // namespace platform::capture
