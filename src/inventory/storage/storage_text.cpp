/*
 * Cleans up the raw text and serial numbers that drives report. The small filters each return a
 * new string, and FieldText builds on one of them. Both serial functions first isolate a candidate
 * text and then try DecodeHexPairs on it; when that refuses, they return the candidate undecoded.
 */
#include "inventory/storage/storage_text.h"

#include <vector>

#include "core/text.h"

namespace inventory::storage {
namespace {

// The characters the hexadecimal pairs stand for, when every pair gives a printable one.
bool DecodeHexPairs(std::string_view text, bool swapPairs, std::string& out) {
    // An odd length cannot be split into pairs. On each refusal out stays untouched, so the caller
    // can fall back to its own text.
    if (text.empty() || text.size() % 2 != 0) {
        return false;
    }
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = core::HexDigitValue(text[i]);
        const int low = core::HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        const int c = high * 16 + low;
        if (c < 32 || c > 127) {
            return false;
        }
        decoded += static_cast<char>(c);
    }
    // The swap works on decoded characters, not on hex digits: "4241" decodes to "BA" and becomes
    // "AB". With an odd count the last character stays where it is.
    if (swapPairs) {
        for (std::size_t i = 0; i + 1 < decoded.size(); i += 2) {
            std::swap(decoded[i], decoded[i + 1]);
        }
    }
    out = std::move(decoded);
    return true;
}

}  // namespace

std::string CollapseSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Compares with the output, not the input, so a run of any length leaves one space, also
        // at the start or end. Tabs are left alone.
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out += c;
    }
    return out;
}

std::string ControlToUnderscore(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would be
        // replaced as well.
        if (static_cast<unsigned char>(c) < 32) {
            c = '_';
        }
    }
    return out;
}

std::string ControlToSpace(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 32) {
            c = ' ';
        }
    }
    return out;
}

std::string RemoveControl(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 32) {
            out += c;
        }
    }
    return out;
}

std::string FieldText(std::span<const std::uint8_t> field) {
    std::string text;
    for (std::uint8_t b : field) {
        if (b == 0) {
            break;
        }
        text += static_cast<char>(b);
    }
    return RemoveControl(core::Trim(text));
}

std::string DecodeSerial(std::span<const std::uint8_t> field, bool swapPairs) {
    std::string text;
    int nuls = 0;
    for (std::uint8_t b : field) {
        if (b == 0) {
            // The count covers the whole field, not neighbouring NULs: 'A', 0, 'B', 0, 'C' gives
            // "AB".
            if (++nuls == 2) {
                break;
            }
            continue;
        }
        if (b >= 32 && b <= 127) {
            text += static_cast<char>(b);
        }
    }
    std::string decoded;
    // Trimmed before decoding, because padding blanks are not hex digits and would make
    // DecodeHexPairs refuse the text.
    const std::string trimmed = core::Trim(text);
    if (DecodeHexPairs(trimmed, swapPairs, decoded)) {
        return core::Trim(decoded);
    }
    return trimmed;
}

std::string UsbSerialFromPath(std::string_view path, bool swapPairs) {
    std::string text(path);
    for (char& c : text) {
        if (c == '#') {
            c = '\\';
        }
    }
    const auto lastSlash = text.rfind('\\');
    if (lastSlash == std::string::npos) {
        return {};
    }
    // For "usbstor#disk#1234&0#{id}" the directory ends before "{id}", its last folder is
    // "1234&0", and the cut at "&" leaves "1234". The pair 12 gives 18, which is not printable, so
    // "1234" is returned as it stands.
    const std::string directory = text.substr(0, lastSlash);
    const auto folderStart = directory.rfind('\\');
    std::string folder = folderStart == std::string::npos ? directory : directory.substr(folderStart + 1);
    const auto amp = folder.find('&');
    if (amp != std::string::npos) {
        folder.resize(amp);
    }
    std::string decoded;
    if (DecodeHexPairs(folder, swapPairs, decoded)) {
        return core::Trim(decoded);
    }
    return folder;
}

}  // namespace inventory::storage
