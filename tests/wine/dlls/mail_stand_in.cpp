// A stand-in for the user's mail program: a Simple MAPI library that the crash tests register as
// the system's mail client. It writes what it was handed (entry, recipient, subject, flags and each
// attachment) to the file QUILLON_TEST_MAIL_RECORD names and answers QUILLON_TEST_MAIL_RESULT
// (0, success, when not set).
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crash/win32/simple_mapi_wide.h"

// C linkage keeps C++ mangling, which would encode the parameter types, out of the two exported
// names.
#define STAND_IN_EXPORT extern "C" __declspec(dllexport)

namespace {

using crash::win32::MapiMessageW;

// Converts in two passes: the first call, given no buffer, returns the size needed, the second
// fills the string. Null text gives an empty string, so an unset subject still gets its "subject="
// line in the record.
std::string Utf8(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
        // The length of -1 makes the size include the terminator: "ab" needs 3 bytes, and dropping
        // the last leaves 2. Kept, it would put a zero byte before the line break in the record.
        out.pop_back();
    }
    return out;
}

// Goes by way of UTF-16, so text from the ANSI entry is recorded in UTF-8 just like text from the
// wide one.
std::string FromAnsi(const char* text) {
    if (text == nullptr) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    }
    return Utf8(wide.c_str());
}

void Record(const std::string& text) {
    wchar_t path[MAX_PATH]{};
    if (GetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RECORD", path, MAX_PATH) == 0) {
        return;
    }
    // Appending lets several calls add up in one file; binary mode keeps "\n" a single byte.
    if (FILE* out = _wfopen(path, L"ab")) {
        fwrite(text.data(), 1, text.size(), out);
        fclose(out);
    }
}

ULONG Answer() {
    wchar_t value[32]{};
    if (GetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RESULT", value, 32) == 0) {
        return SUCCESS_SUCCESS;
    }
    // Text that does not start with a number reads as 0, the same answer as an unset variable.
    return static_cast<ULONG>(wcstoul(value, nullptr, 10));
}

}  // namespace

STAND_IN_EXPORT ULONG WINAPI MAPISendMailW(LHANDLE, ULONG_PTR, MapiMessageW* message, FLAGS flags, ULONG) {
    std::string text = "entry=W\nflags=" + std::to_string(flags) + "\n";
    if (message != nullptr) {
        text.append("subject=").append(Utf8(message->lpszSubject)).append("\n");
        // The array pointer is tested along with the count, so a count given with a null array is
        // skipped instead of followed.
        for (ULONG i = 0; i < message->nRecipCount && message->lpRecips != nullptr; ++i) {
            text.append("to=").append(Utf8(message->lpRecips[i].lpszAddress)).append("\n");
        }
        for (ULONG i = 0; i < message->nFileCount && message->lpFiles != nullptr; ++i) {
            text.append("file=").append(Utf8(message->lpFiles[i].lpszPathName)).append("\n");
        }
    }
    Record(text);
    return Answer();
}

// Writes the same lines as the wide entry except for "entry=A", which tells a test which of the
// two functions was called.
STAND_IN_EXPORT ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
    std::string text = "entry=A\nflags=" + std::to_string(flags) + "\n";
    if (message != nullptr) {
        text.append("subject=").append(FromAnsi(message->lpszSubject)).append("\n");
        for (ULONG i = 0; i < message->nRecipCount && message->lpRecips != nullptr; ++i) {
            text.append("to=").append(FromAnsi(message->lpRecips[i].lpszAddress)).append("\n");
        }
        for (ULONG i = 0; i < message->nFileCount && message->lpFiles != nullptr; ++i) {
            text.append("file=").append(FromAnsi(message->lpFiles[i].lpszPathName)).append("\n");
        }
    }
    Record(text);
    return Answer();
}
