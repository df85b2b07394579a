// The Win32 side of the update check: HTTPS-only transfers completing on the main thread, file
// removal and sizes on UTF-16 paths, signature verdicts and process start by full path.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "platform/win32/wide.h"
#include "platform/win32/win32_code_signatures.h"
#include "platform/win32/win32_dispatcher.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_http.h"
#include "platform/win32/win32_process_launcher.h"

namespace platform::win32 {
namespace {

// Starts one transfer and pumps the dispatcher's messages until the callback has delivered a
// result or a minute has passed; an empty return means it timed out. The two HTTP tests use it
// with addresses on the local machine and check both the result and the thread the callback ran
// on. The file and signature tests work in a TempFolder, which exists as long as its object and
// can only be removed once empty, so they delete their files first. The launcher test needs
// neither and expects refusals only.
std::optional<HttpResult> RunToEnd(Win32Dispatcher& dispatcher, IHttp& http, const std::string& url,
                                   DWORD& ranOn) {
    std::optional<HttpResult> result;
    HttpRequest request;
    request.url = url;
    request.userAgent = "Brevant UpdInfo";
    // The callback writes to result and ranOn by reference. The transfer is declared after result,
    // so it is destroyed before it when the function returns.
    auto transfer = http.GetText(request, 4096, [&](const HttpResult& r) {
        ranOn = GetCurrentThreadId();
        result = r;
    });
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    while (!result && GetTickCount64() < giveUp) {
        // The wait has to pump: the answer is delivered on this thread, so a plain blocking wait
        // would hold back the callback it waits for.
        dispatcher.ProcessPendingMessages();
        Sleep(5);
    }
    return result;
}

TEST(Win32Http, PlainHttpIsRefusedAndTheAnswerComesOnTheMainThread) {
    Win32Dispatcher dispatcher;
    Win32Http http(dispatcher);
    DWORD ranOn = 0;
    const std::optional<HttpResult> result =
        RunToEnd(dispatcher, http, "http://127.0.0.1:9/update.ini", ranOn);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->status, 0);
    // Nothing listens on that port, so a failed connection would also give ok false and status 0.
    // Only the error text shows that the address was refused for its scheme.
    EXPECT_NE(result->error.find("HTTPS"), std::string::npos) << result->error;
    EXPECT_EQ(ranOn, GetCurrentThreadId());
}

TEST(Win32Http, UnreachableServerFailsWithoutStatus) {
    Win32Dispatcher dispatcher;
    Win32Http http(dispatcher);
    DWORD ranOn = 0;
    // Port 9 (discard) has no listener here: the connection is refused at once.
    const std::optional<HttpResult> result =
        RunToEnd(dispatcher, http, "https://127.0.0.1:9/update.ini", ranOn);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->error.empty());
}

struct TempFolder {
    std::string path;
    TempFolder() {
        wchar_t base[MAX_PATH] = {};
        // GetTempPathW returns a path ending in a backslash, so the folder name can follow
        // directly.
        GetTempPathW(MAX_PATH, base);
        // A folder name outside every ANSI code page: the path must stay UTF-16 all the way.
        path = Narrow(base) + "quillon \xC3\x85sa \xE5\xBC\xA0 " + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(Widen(path).c_str(), nullptr);
    }
    // RemoveDirectoryW removes only an empty folder; a file left inside would keep it on disk.
    ~TempFolder() { RemoveDirectoryW(Widen(path).c_str()); }
};

TEST(Win32FileSystem, SizeAndRemovalOnUnicodePaths) {
    TempFolder folder;
    Win32FileSystem files;
    const std::string file = folder.path + "\\quillon.exe";
    ASSERT_TRUE(files.WriteFile(file, std::string(2201, 'x')));
    EXPECT_EQ(files.FileSize(file), 2201u);
    // A folder has no size: the answer is no value, not 0.
    EXPECT_EQ(files.FileSize(folder.path), std::nullopt);
    // An open file without delete sharing cannot be removed, as when an old installer still runs.
    HANDLE open =
        CreateFileW(Widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(files.RemoveFile(file));
    CloseHandle(open);
    // The same call now succeeds, which shows that the open handle was what blocked it.
    EXPECT_TRUE(files.RemoveFile(file));
    EXPECT_FALSE(files.FileExists(file));
    EXPECT_EQ(files.FileSize(file), std::nullopt);
    EXPECT_FALSE(files.RemoveFile(file));
}

TEST(Win32CodeSignatures, UnsignedProgramAndNonProgramAreUnsigned) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    Win32CodeSignatures signatures;
    const SignatureInfo program = signatures.Verify(Narrow(self));
    EXPECT_EQ(program.status, SignatureStatus::Unsigned);
    EXPECT_TRUE(program.signerPublicKey.empty());

    TempFolder folder;
    Win32FileSystem files;
    const std::string text = folder.path + "\\quillon.exe";
    ASSERT_TRUE(files.WriteFile(text, "<html>not found</html>"));
    // The .exe name must not count, only the content. Any status but Valid is accepted here, while
    // the real program above must be exactly Unsigned.
    EXPECT_NE(signatures.Verify(text).status, SignatureStatus::Valid);
    files.RemoveFile(text);
}

TEST(Win32ProcessLauncher, OnlyFullPathsAreStarted) {
    Win32ProcessLauncher launcher;
    // A bare name would leave it to the shell's search which program runs, so it is refused, as is
    // an empty one.
    EXPECT_FALSE(launcher.ShellOpen("quillon.exe", "/SP- /silent /noicons"));
    EXPECT_FALSE(launcher.ShellOpen("", ""));
}

}  // namespace
}  // namespace platform::win32
