/*
 * Converts operating-system answers to "key=value" text and back through one constexpr table,
 * kOsTextKeys. Each entry pairs a key with a function that asks the live interfaces and writes
 * lines, and one that stores a line's value in an in-memory machine. FormatOsInfo runs the writers
 * in table order; ApplyOsInfoText parses the text and lets FindKey choose the reader for each key.
 * An optional answer that is absent writes no line, so its reader doesn't run and the machine
 * keeps its earlier state, which ClearOsAnswers can empty beforehand.
 */
#include "platform/capture/os_info_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "core/text.h"
#include "platform/capture/machine_capture.h"

namespace platform::capture {
namespace {

constexpr std::uint32_t kNoConsoleSession = 0xFFFFFFFFu;  // WTSGetActiveConsoleSessionId: none attached

// What the writer reads: the interfaces of the machine being captured.
struct Source {
    const IOsInfo& os;
    const IEnvironment& env;
    // files and versions may be null; the entries that need them then write no line.
    const IFileSystem* files;
    const IFileVersions* versions;
    const std::vector<int>& csidls;
    const std::map<std::string, double>& dates;
};

// The lines one table key writes. A family key adds the rest of the key per item ("86" of "metric.86").
class Lines {
  public:
    Lines(std::string& out, std::string_view key) : out_(out), key_(key) {}

    void Item(std::string_view rest, std::string_view value) {
        std::string key = std::string(key_) + std::string(rest);
        // A key containing "=" or a line break would be split at the wrong place when read back,
        // so such an item is left out whole. This matters for keys made from data, such as paths
        // and automation names.
        if (key.find_first_of("=\r\n") == std::string::npos) {
            AppendTextLine(out_, key, value);
        }
    }
    void Value(std::string_view value) { Item({}, value); }
    template <typename T>
    requires std::is_integral_v<T>
    void Value(T value) { Item({}, NumberText(value)); }

    template <typename T>
    static std::string NumberText(T value) {
        // Widening by signedness keeps the value: -1 is written as "-1", and 0xFFFFFFFF in an
        // unsigned type as "4294967295".
        if constexpr (std::is_signed_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else {
            return std::to_string(static_cast<unsigned long long>(value));
        }
    }

  private:
    std::string& out_;
    std::string_view key_;
};

// A decimal number of exactly type T; nullopt for anything else, including values out of T's range.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer test refuses trailing text. For an unsigned 16-bit T, "65535" parses while
    // "65536", "12 " and "" give nullopt.
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> ParseReal(std::string_view text) {
    return ParseNumber<double>(text);
}

std::string RealText(double value) {
    // 64 characters hold the shortest form of any double, so the result isn't checked. 45000.25
    // becomes "45000.25", whatever the locale.
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);  // shortest that reads back
    return std::string(buf.data(), r.ptr);
}

// Strings are stored as they come, even empty. A number that doesn't parse as the target's own
// type leaves the target alone, so 300 for an 8-bit field changes nothing.
template <typename T>
void Assign(T& target, std::string_view value) {
    if constexpr (std::is_same_v<T, std::string>) {
        target = std::string(value);
    } else if (const auto n = ParseNumber<T>(value)) {
        target = *n;
    }
}

// "a.b.c.d" of a file version resource; nullopt unless four 16-bit numbers.
std::optional<FileVersion> ParseFileVersion(std::string_view text) {
    const auto parts = core::Split(text, '.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::array<std::uint16_t, 4> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        // "10.0.19041.1" gives {10, 0, 19041, 1}; a part over 65535 or an empty one rejects the
        // whole version.
        const auto part = ParseNumber<std::uint16_t>(parts[i]);
        if (!part) {
            return std::nullopt;
        }
        n[i] = *part;
    }
    return FileVersion{n[0], n[1], n[2], n[3]};
}

std::string FileVersionText(const FileVersion& f) {
    return std::to_string(f.major) + "." + std::to_string(f.minor) + "." + std::to_string(f.build) + "." +
           std::to_string(f.revision);
}

using Writer = void (*)(const Source& from, Lines& out);
using Reader = void (*)(fake::FakePlatform& to, std::string_view rest, std::string_view value);

struct OsTextKey {
    std::string_view key;  // the whole key; ending in '.', the prefix of a family of keys
    // Writer and Reader are plain function pointers, which lambdas without captures convert to;
    // that lets the whole table be built at compile time.
    Writer write;
    Reader read;
};

// The trailing dot is the only mark of a family, so "metric." is a prefix while "version.major",
// with its dot inside, is a whole key.
constexpr bool IsFamily(std::string_view key) {
    return !key.empty() && key.back() == '.';
}

// A field of the extended version record (GetVersionExW with OSVERSIONINFOEXW).
template <auto Field>
constexpr OsTextKey VersionKey(std::string_view key) {
    return {key,
            [](const Source& s, Lines& out) {
                // Asks for the record anew for each field. A failed call yields no version line at
                // all, and that is how the reader can tell it from a record of zeros.
                if (const auto v = s.os.ExtendedVersion()) {
                    out.Value((*v).*Field);
                }
            },
            [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                m.os.versionAvailable = true;  // any field of the record means the call answered
                Assign(m.os.version.*Field, value);
            }};
}

template <auto Field>
constexpr OsTextKey SystemInfoKey(std::string_view key) {
    // This call has no way to answer "unavailable", so its lines are written every time, zeros
    // included.
    return {key, [](const Source& s, Lines& out) { out.Value(s.os.NativeSystemInfo().*Field); },
            [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                Assign(m.os.systemInfo.*Field, value);
            }};
}

// RtlGetNtVersionNumbers; any of its keys makes the call answer.
template <auto Field>
constexpr OsTextKey NtVersionKey(std::string_view key) {
    return {key,
            [](const Source& s, Lines& out) {
                if (const auto nt = s.os.NtVersion()) {
                    out.Value((*nt).*Field);
                }
            },
            [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                // Created only once: a later key must not wipe the fields that earlier lines
                // filled. Fields without a line stay at their defaults.
                if (!m.os.ntVersion) {
                    m.os.ntVersion = NtVersionNumbers{};
                }
                Assign((*m.os.ntVersion).*Field, value);
            }};
}

// NetServerGetInfo level 102; any of its keys makes the call answer.
template <auto Field>
constexpr OsTextKey ServerKey(std::string_view key) {
    return {key,
            [](const Source& s, Lines& out) {
                if (const auto server = s.os.LocalServerInfo()) {
                    out.Value((*server).*Field);
                }
            },
            [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                // Runs before the value is looked at, so even an unreadable number makes the call
                // answer, with the default in that field.
                if (!m.os.serverInfo) {
                    m.os.serverInfo = ServerInfo{};
                }
                Assign((*m.os.serverInfo).*Field, value);
            }};
}

template <KnownFolder Folder>
constexpr OsTextKey KnownFolderKey(std::string_view key) {
    return {key,
            [](const Source& s, Lines& out) {
                // The folder is a template argument, since a lambda that captured it would not
                // convert to the table's function pointer.
                if (const auto path = s.os.KnownFolderPath(Folder)) {
                    out.Value(*path);
                }
            },
            [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                m.os.knownFolders[Folder] = std::string(value);
            }};
}

// In the order the writer emits them; the reader finds a line's key here.
constexpr std::array kOsTextKeys{
    VersionKey<&OsVersionRecord::major>("version.major"),
    VersionKey<&OsVersionRecord::minor>("version.minor"),
    VersionKey<&OsVersionRecord::build>("version.build"),
    VersionKey<&OsVersionRecord::platformId>("version.platformId"),
    VersionKey<&OsVersionRecord::csd>("version.csd"),
    VersionKey<&OsVersionRecord::servicePackMajor>("version.spMajor"),
    VersionKey<&OsVersionRecord::servicePackMinor>("version.spMinor"),
    VersionKey<&OsVersionRecord::suiteMask>("version.suiteMask"),
    VersionKey<&OsVersionRecord::productType>("version.productType"),
    // GetProductInfo for the version's own numbers; a present key that is not a number means the call
    // failed.
    OsTextKey{"productInfo",
              [](const Source& s, Lines& out) {
                  // Product info is asked for with the numbers of the version record, so without
                  // that record there is nothing to ask with and no line is written.
                  if (const auto v = s.os.ExtendedVersion()) {
                      if (const auto p = s.os.ProductInfo(v->major, v->minor, v->servicePackMajor,
                                                          v->servicePackMinor)) {
                          out.Value(*p);
                      }
                  }
              },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  // Assigned without a test, so a value that doesn't parse clears an earlier
                  // answer; Assign would have kept it.
                  m.os.productInfo = ParseNumber<std::uint32_t>(value);
              }},
    SystemInfoKey<&SystemInfoRecord::processorArchitecture>("system.architecture"),
    SystemInfoKey<&SystemInfoRecord::numberOfProcessors>("system.processors"),
    SystemInfoKey<&SystemInfoRecord::processorLevel>("system.processorLevel"),
    SystemInfoKey<&SystemInfoRecord::processorRevision>("system.processorRevision"),
    // GetSystemMetrics of the indexes the inventory asks for.
    OsTextKey{"metric.",
              [](const Source& s, Lines& out) {
                  // A metric has no failure answer, so each of the four gets a line, 0 included. A
                  // metric of 1 at index 86 reads "metric.86=1".
                  for (const int metric : {kSmTabletPc, kSmMediaCenter, kSmStarter, kSmServerR2}) {
                      out.Item(Lines::NumberText(metric), Lines::NumberText(s.os.SystemMetric(metric)));
                  }
              },
              [](fake::FakePlatform& m, std::string_view rest, std::string_view value) {
                  const auto index = ParseNumber<int>(rest);
                  const auto answer = ParseNumber<int>(value);
                  if (index && answer) {
                      m.os.metrics[*index] = *answer;
                  }
              }},
    NtVersionKey<&NtVersionNumbers::major>("ntVersion.major"),
    NtVersionKey<&NtVersionNumbers::minor>("ntVersion.minor"),
    NtVersionKey<&NtVersionNumbers::build>("ntVersion.build"),
    OsTextKey{"systemDirectory", [](const Source& s, Lines& out) { out.Value(s.os.SystemDirectory()); },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.os.systemDirectory = std::string(value);
              }},
    OsTextKey{"windowsDirectory", [](const Source& s, Lines& out) { out.Value(s.env.WindowsDirectory()); },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.environment.windowsDirectory = std::string(value);
              }},
    // Version resources by full path: kernel32.dll of the Windows and the system folder.
    OsTextKey{"fileVersion.",
              [](const Source& s, Lines& out) {
                  if (!s.versions) {
                      return;
                  }
                  for (const std::string& folder : {s.env.WindowsDirectory(), s.os.SystemDirectory()}) {
                      const std::string path = folder + "\\kernel32.dll";
                      // The full path is the rest of the key and the version is the value. A path
                      // without version information gets no line.
                      if (const auto f = s.versions->FileVersionOf(path)) {
                          out.Item(path, FileVersionText(*f));
                      }
                  }
              },
              [](fake::FakePlatform& m, std::string_view rest, std::string_view value) {
                  if (const auto f = ParseFileVersion(value)) {
                      m.versions.fileVersions[std::string(rest)] = *f;
                  }
              }},
    OsTextKey{"userName", [](const Source& s, Lines& out) { out.Value(s.env.UserName()); },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.environment.userName = std::string(value);
              }},
    OsTextKey{"computerName", [](const Source& s, Lines& out) { out.Value(s.env.ComputerName()); },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.environment.computerName = std::string(value);
              }},
    // Terminal-services session of the capturing process.
    OsTextKey{"sessionId",
              [](const Source& s, Lines& out) {
                  if (const auto session = s.env.ProcessSessionId(s.env.CurrentProcessId())) {
                      out.Value(*session);
                  }
              },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  if (const auto session = ParseNumber<std::uint32_t>(value)) {
                      // The number is filed under the in-memory machine's own process id, since
                      // the id of the capturing process isn't part of the text.
                      m.environment.processSessions[m.environment.processId] = *session;
                  }
              }},
    OsTextKey{"processUserSid", [](const Source& s, Lines& out) { out.Value(s.os.ProcessUserSid()); },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.os.processUserSid = std::string(value);
              }},
    OsTextKey{
        "langId", [](const Source& s, Lines& out) { out.Value(s.os.SystemDefaultLangId()); },
        [](fake::FakePlatform& m, std::string_view, std::string_view value) { Assign(m.os.langId, value); }},
    OsTextKey{"codeIntegrity",
              [](const Source& s, Lines& out) {
                  if (const auto options = s.os.CodeIntegrityOptions()) {
                      out.Value(*options);
                  }
              },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  m.os.codeIntegrity = ParseNumber<std::uint32_t>(value);
              }},
    ServerKey<&ServerInfo::comment>("server.comment"),
    ServerKey<&ServerInfo::type>("server.type"),
    ServerKey<&ServerInfo::users>("server.users"),
    ServerKey<&ServerInfo::licenses>("server.licenses"),
    KnownFolderKey<KnownFolder::ProgramFilesX64>("knownFolder.ProgramFilesX64"),
    KnownFolderKey<KnownFolder::ProgramFilesX86>("knownFolder.ProgramFilesX86"),
    // The process environment: one line per "name=value" entry, in order.
    OsTextKey{"environment",
              [](const Source& s, Lines& out) {
                  for (const std::string& entry : s.os.EnvironmentStrings()) {
                      out.Value(entry);
                  }
              },
              [](fake::FakePlatform& m, std::string_view, std::string_view value) {
                  // Appends instead of replacing, since each line is one entry; applying a second
                  // text to the same machine adds to the list.
                  m.os.environment.emplace_back(value);
              }},
    // Shell folders by CSIDL number.
    OsTextKey{"specialFolder.",
              [](const Source& s, Lines& out) {
                  for (const int csidl : s.csidls) {
                      // Null files and a folder that has no answer both give nullopt here and so
                      // no line. The caller chooses the numbers; one listed twice is written twice
                      // and reads back as one entry.
                      if (const auto folder = s.files ? s.files->SpecialFolder(csidl) : std::nullopt) {
                          out.Item(Lines::NumberText(csidl), *folder);
                      }
                  }
              },
              [](fake::FakePlatform& m, std::string_view rest, std::string_view value) {
                  if (const auto csidl = ParseNumber<int>(rest)) {
                      m.files.specialFolders[*csidl] = std::string(value);
                  }
              }},
    // Date properties of automation objects, "<ProgId>|<Prop>.<Prop>", as days since 1899-12-30.
    OsTextKey{"automation.",
              [](const Source& s, Lines& out) {
                  for (const auto& [key, value] : s.dates) {
                      out.Item(key, RealText(value));
                  }
              },
              [](fake::FakePlatform& m, std::string_view rest, std::string_view value) {
                  // ProgId and properties stay together as one map key, the same string the writer
                  // was given. Fractions of a day carry the time: 45000.25 is six in the morning
                  // of day 45000.
                  if (const auto d = ParseReal(value)) {
                      m.automation.dates[std::string(rest)] = *d;
                  }
              }},
};

// The table entry of a line's key and the rest of the key after a family prefix. Whole keys match
// exactly; family prefixes ignore case.
const OsTextKey* FindKey(std::string_view key, std::string_view& rest) {
    for (const OsTextKey& entry : kOsTextKeys) {
        // "metric.86" meets the entry "metric." and leaves "86" in rest. The first match wins, and
        // no whole key in the table starts with a family prefix, so the table's order doesn't
        // affect the result. rest is a view into key and is valid only as long as key's text.
        if (IsFamily(entry.key) ? core::StartsWithText(key, entry.key) : key == entry.key) {
            rest = IsFamily(entry.key) ? key.substr(entry.key.size()) : std::string_view();
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string FormatOsInfo(const IOsInfo& os, const IEnvironment& environment, const IFileSystem* files,
                         const IFileVersions* versions, const std::vector<int>& csidls,
                         const std::map<std::string, double>& automationDates) {
    const Source source{os, environment, files, versions, csidls, automationDates};
    std::string out;
    for (const OsTextKey& entry : kOsTextKeys) {
        Lines lines(out, entry.key);
        entry.write(source, lines);
    }
    return out;
}

void ApplyOsInfoText(fake::FakePlatform& machine, std::string_view text) {
    // The lines share the WMI rows' "Name=Value" form and escapes; blank lines do not matter here.
    for (const WmiRow& row : ParseWmiRows(text)) {
        for (const auto& [key, value] : row) {
            std::string_view rest;
            // Unknown keys are skipped, so a text with extra keys still loads. Whether a bad value
            // is ignored or clears the answer is up to the entry's reader.
            if (const OsTextKey* entry = FindKey(key, rest)) {
                entry->read(machine, rest, value);
            }
        }
    }
}

// Belongs before ApplyOsInfoText: called later, it would erase what the lines filled in.
void ClearOsAnswers(fake::FakePlatform& m) {
    m.os = fake::FakeOsInfo();
    // The fields are cleared one by one after the fresh object, so their state doesn't hang on the
    // defaults that FakeOsInfo starts with.
    m.os.version = OsVersionRecord{};
    m.os.versionAvailable = false;
    m.os.systemInfo = SystemInfoRecord{};
    m.os.ntVersion.reset();
    m.os.productInfo.reset();
    m.os.systemDirectory.clear();
    m.os.processUserSid.clear();
    m.os.langId = 0;
    m.versions.fileVersions.clear();
    m.environment.userName.clear();
    m.environment.computerName.clear();
    // Neither the domain, the console session nor osMajorVersion has a key in the table, so
    // applying os.txt leaves these three as set here.
    m.environment.machineDomain.clear();
    m.environment.windowsDirectory.clear();
    m.environment.activeConsoleSession = kNoConsoleSession;
    m.environment.osMajorVersion = 0;
}

// Family keys come with their trailing dot. The views point at string literals and stay valid for
// the whole run.
std::vector<std::string_view> OsInfoTextKeys() {
    std::vector<std::string_view> keys;
    for (const OsTextKey& entry : kOsTextKeys) {
        keys.push_back(entry.key);
    }
    return keys;
}

}  // namespace platform::capture
