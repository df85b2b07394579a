// The Win32 side of the seam on a real (or Wine) system: answers that must hold anywhere.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_modules.h"
#include "platform/win32/win32_network.h"
#include "platform/win32/win32_system_control.h"

namespace platform::win32 {
namespace {

TEST(Win32Environment, BasicAnswers) {
    Win32Environment env;
    Win32FileSystem files;
    EXPECT_FALSE(env.UserName().empty());
    EXPECT_FALSE(env.ComputerName().empty());
    const std::string windows = env.WindowsDirectory();
    EXPECT_TRUE(files.DirectoryExists(windows)) << windows;
    EXPECT_TRUE(core::SameText(env.GetVariable("systemroot").value_or(""), windows));
    EXPECT_FALSE(env.GetVariable("QUILLON_SURELY_UNSET_VARIABLE"));
    EXPECT_EQ(env.CurrentProcessId(), GetCurrentProcessId());
    EXPECT_TRUE(env.ProcessSessionId(env.CurrentProcessId()));
    EXPECT_GE(env.OsMajorVersion(), 6u);
    EXPECT_EQ(env.LookupAccountSid("no-such-account-quillon"), "");
}

TEST(Win32Environment, VariableLongerThanTheFirstBuffer) {
    const std::wstring longValue(1000, L'x');
    SetEnvironmentVariableW(L"QUILLON_LONG_TEST", longValue.c_str());
    SetEnvironmentVariableW(L"QUILLON_EMPTY_TEST", L"");
    Win32Environment env;
    EXPECT_EQ(env.GetVariable("QUILLON_LONG_TEST"), std::string(1000, 'x'));
    EXPECT_EQ(env.GetVariable("QUILLON_EMPTY_TEST"), "");
    SetEnvironmentVariableW(L"QUILLON_LONG_TEST", nullptr);
    SetEnvironmentVariableW(L"QUILLON_EMPTY_TEST", nullptr);
}

TEST(Win32Environment, SessionAccountIsTheCurrentUserWhenAvailable) {
    Win32Environment env;
    // The session functions may be missing; when they answer, the current session is ours.
    if (const auto account = env.SessionAccount(0xFFFFFFFF)) {
        EXPECT_TRUE(core::SameText(account->user, env.UserName()));
    }
    const auto session = env.ProcessSessionId(env.CurrentProcessId()).value_or(0);
    if (const auto owner = env.ExplorerAccount(session)) {
        EXPECT_FALSE(owner->user.empty());
    }
}

TEST(Win32ModuleLoader, SystemLibraryByName) {
    Win32ModuleLoader loader;
    const auto kernel = loader.LoadByName("kernel32.dll");
    ASSERT_TRUE(kernel);
    const auto tick = ExportAs<ULONGLONG(WINAPI*)()>(*kernel, "GetTickCount64");
    ASSERT_NE(tick, nullptr);
    EXPECT_GT(tick(), 0u);
    EXPECT_EQ(kernel->Resolve("NoSuchExportAnywhere"), nullptr);
}

TEST(Win32ModuleLoader, ProgramFolderLibraryByNameAndByPath) {
    Win32ModuleLoader loader;
    const std::string folder = loader.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    for (const auto& module :
         {loader.LoadByName("platform_probe.dll"), loader.LoadFromPath(folder + "platform_probe.dll")}) {
        ASSERT_TRUE(module);
        EXPECT_EQ(ExportAs<int (*)()>(*module, "PlatformProbeAnswer")(), 42);
    }
}

TEST(Win32ModuleLoader, MissingOrPathLikeNamesGiveNothing) {
    Win32ModuleLoader loader;
    EXPECT_EQ(loader.LoadFromPath("C:\\no\\such\\folder\\missing.dll"), nullptr);
    EXPECT_EQ(loader.LoadByName("missing_quillon_library.dll"), nullptr);
    EXPECT_EQ(loader.LoadByName("..\\testbin\\platform_probe.dll"), nullptr);  // names only
    EXPECT_EQ(loader.LoadByName(""), nullptr);
}

TEST(Win32Clock, TicksAndLocalTime) {
    Win32Clock clock;
    EXPECT_GT(clock.TickCount(), 0u);
    const auto parts = core::DecodeDateTime(clock.LocalNow());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(parts.year, now.wYear);
}

TEST(Win32SystemControl, CallsAnswerWithoutFailing) {
    Win32SystemControl control;
    control.EnableFirmwarePrivilege();  // granted or not depends on the account
    control.IsInternetConnected();
    SUCCEED();
}

TEST(Win32Network, HostNameAndNumericResolution) {
    Win32Network network;
    if (const auto name = network.LocalHostName()) {
        EXPECT_FALSE(name->empty());
        EXPECT_LE(name->size(), 64u);
        if (const auto addresses = network.ResolveIPv4(*name)) {
            EXPECT_FALSE(addresses->empty());
        }
    }
    EXPECT_EQ(network.ResolveIPv4("127.0.0.1"), (std::vector<std::string>{"127.0.0.1"}));
    EXPECT_FALSE(network.ResolveIPv4(""));
}

}  // namespace
}  // namespace platform::win32
