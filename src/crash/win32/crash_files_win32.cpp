/*
 * Writes the report and minidump of one error to disk and then thins out the folder.
 * WriteCrashFiles picks the configured folder or one below the temporary path, gathers the facts
 * once, writes the report, tries the dump and, if that worked, writes the report again with the
 * dump's name. Both files share one stem, by which the cleanup later recognizes them as a pair. A
 * failed step leaves its path empty in the result, which is how the caller learns what exists.
 */
#include "crash/win32/crash_files_win32.h"

#include <vector>

#include "core/log.h"
#include "crash/crash_files.h"
#include "crash/crash_report.h"
#include "crash/win32/crash_facts_win32.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace crash::win32 {
namespace {

using platform::win32::UniqueHandle;

// The path must end in a backslash, or its last folder is not created. The search starts at index
// 3 to pass over the root: for "C:\Users\a\" it creates "C:\Users" and then "C:\Users\a".
bool CreateFolderTree(const std::wstring& folder) {
    if (folder.empty()) {
        return false;
    }
    // Each prefix ending at a backslash, from the root down; existing ones are fine.
    for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
        const std::wstring part = folder.substr(0, at);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    // ERROR_ALREADY_EXISTS is also reported when a file has that name, so the end result is
    // checked to be a folder.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An empty path stays empty so that CreateFolderTree rejects it; a lone backslash would mean the
// root of the current drive.
std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') {
        folder.push_back(L'\\');
    }
    return folder;
}

std::wstring ChooseFolder(const std::string& configured) {
    const std::wstring first = WithBackslash(platform::win32::Widen(configured));
    if (CreateFolderTree(first)) {
        return first;
    }
    wchar_t temp[MAX_PATH + 1]{};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small, so
    // both cases mean there is no usable path.
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    const std::wstring fallback = WithBackslash(temp) + L"Quillon Crashes\\";
    return CreateFolderTree(fallback) ? fallback : std::wstring();
}

// The share mode 0 keeps others from opening the file while it is being written, and CREATE_NEW
// fails rather than overwrite an existing file.
UniqueHandle CreateNewFile(const std::wstring& path, DWORD disposition = CREATE_NEW) {
    return UniqueHandle(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteDump(const std::wstring& path, const TCrashEvent& event, const TDbgHelp& dbghelp) {
    if (!dbghelp.miniDumpWriteDump) {
        return false;
    }
    UniqueHandle file = CreateNewFile(path);
    if (!file) {
        return false;
    }
    MINIDUMP_EXCEPTION_INFORMATION exception{};
    exception.ThreadId = event.threadId;
    exception.ExceptionPointers = event.pointers;
    // The exception pointers are addresses in this very process, which writes its own dump, so
    // they need no reading from another one.
    exception.ClientPointers = FALSE;
    // Stacks, registers and the module list, no heap: the heap may hold what the user typed.
    const BOOL written =
        dbghelp.miniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                                  event.pointers != nullptr ? &exception : nullptr, nullptr, nullptr);
    if (!written) {
        // The handle has to be closed first: the file was opened without delete sharing, so
        // DeleteFileW would fail while it is open. Removing it keeps a partial dump from passing
        // as a complete one.
        file.Reset();
        DeleteFileW(path.c_str());
    }
    return written != FALSE;
}

// A new file, or (replace) the report written before the dump, now naming it.
bool WriteText(const std::wstring& path, const std::string& text, bool replace = false) {
    UniqueHandle file = CreateNewFile(path, replace ? CREATE_ALWAYS : CREATE_NEW);
    if (!file) {
        return false;
    }
    // UTF-8 with byte-order mark so that every editor reads the module paths right.
    const std::string bytes = "\xEF\xBB\xBF" + text;
    DWORD written = 0;
    // A short write counts as failure even when WriteFile itself reports success.
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

void KeepNewestPairs(const std::wstring& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    // The pattern is only a first filter; CrashFilesToDelete checks prefix and extension again
    // before it names a file.
    platform::win32::UniqueFind find(FindFirstFileW((folder + L"Crash *").c_str(), &found));
    if (!find) {
        return;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(platform::win32::Narrow(found.cFileName));
        }
    } while (FindNextFileW(find.Get(), &found));
    // The choice needs the complete list, so deletion starts after the search has ended. With 12
    // stems in the folder, the files of the two oldest go; one that cannot be deleted is logged
    // and the others are still tried.
    for (const auto& name : CrashFilesToDelete(names)) {
        if (!DeleteFileW((folder + platform::win32::Widen(name)).c_str())) {
            core::log::Warning("Crash reporter: removing an old report",
                               name + ": error " + std::to_string(GetLastError()));
        }
    }
}

}  // namespace

TWrittenFiles WriteCrashFiles(const TCrashEvent& event, const TDbgHelp& dbghelp, const std::string& folder,
                              const std::string& programVersion, const TLogTail& logTail,
                              std::atomic<bool>* reportWritten) {
    TWrittenFiles files;
    files.folder = ChooseFolder(folder);
    if (files.folder.empty()) {
        return files;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring stem = platform::win32::Widen(CrashFileStem(
        {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds},
        GetCurrentProcessId()));
    TCrashFacts facts = GatherFacts(event, dbghelp, programVersion, logTail);
    // The report first: writing the dump can take minutes on a slow or busy machine, and a process
    // ended by the reporter's time limit in the middle of it still leaves the readable report.
    const std::wstring report = files.folder + stem + L".txt";
    if (WriteText(report, ComposeCrashReport(facts))) {
        files.report = report;
    }
    // Set whether or not the text could be written: it tells a watching thread that the report
    // step is over and the possibly long dump begins.
    if (reportWritten != nullptr) {
        *reportWritten = true;
    }
    const std::wstring dump = files.folder + stem + L".dmp";
    if (WriteDump(dump, event, dbghelp)) {
        files.dump = dump;
        facts.dumpFileName = platform::win32::Narrow(stem + L".dmp");
        // Replaces only a report that was written before. The facts are the same apart from the
        // dump's name, so only the "Minidump" line differs.
        if (!files.report.empty()) {
            WriteText(report, ComposeCrashReport(facts), true);
        }
    }
    // Runs last so that the new pair is counted within the limit.
    KeepNewestPairs(files.folder);
    return files;
}

}  // namespace crash::win32
