/*
 * Runs one function, LoggedUserOfSession, through a table of machine states. The test body sets up
 * a common machine, lets the case change it and compares the resulting name. The cases follow the
 * search in its order: session information first, then the owner of Explorer in a chosen session,
 * then the process's own user. Cases with a domain show when the answer is given as user@domain.
 */
#include "inventory/logged_user.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace inventory {
namespace {

using platform::AccountName;
using platform::fake::FakePlatform;

struct UserCase {
    const char* name;
    std::uint32_t session;
    // Runs after the common settings, so a case states only what differs from them.
    std::function<void(FakePlatform&)> setup;
    const char* expected;
    // Found by GoogleTest through argument-dependent lookup; failure messages then show the case's
    // name instead of raw bytes.
    friend void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }
};

class LoggedUserTest : public testing::TestWithParam<UserCase> {};

TEST_P(LoggedUserTest, FindsUser) {
    FakePlatform m;
    m.environment.userName = "procowner";
    m.environment.computerName = "TESTPC";
    m.environment.machineDomain = "TESTPC";
    // The process session (5) and the console session (1) differ on purpose, so an Explorer owner
    // taken from the wrong one gives a wrong name.
    m.environment.processSessions[m.environment.processId] = 5;
    m.environment.activeConsoleSession = 1;
    GetParam().setup(m);
    EXPECT_EQ(LoggedUserOfSession(m.registry, m.environment, GetParam().session), GetParam().expected);
}

const UserCase kCases[] = {
    // The session information names the user: it wins.
    {"SessionQueryLocalAccount", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.sessionAccounts[kCurrentSessionId] = {"anna", "TESTPC"};
     },
     "anna"},
    {"SessionQueryDomainAccountThatResolves", kCurrentSessionId,
     [](FakePlatform& m) {
         // The domain is kept only if user@domain resolves to a SID. Here it does; in the next two
         // cases the lookup fails or gives text that does not begin like a SID, and the plain name
         // remains.
         m.environment.sessionAccounts[kCurrentSessionId] = {"anna", "CORP"};
         m.environment.accountSids["anna@CORP"] = "S-1-5-21-7-1001";
     },
     "anna@CORP"},
    {"DomainAccountThatDoesNotResolve", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.sessionAccounts[kCurrentSessionId] = {"anna", "CORP"};
     },
     "anna"},
    {"LookupTextNotASid", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.sessionAccounts[kCurrentSessionId] = {"anna", "CORP"};
         m.environment.accountSids["anna@CORP"] = "1-5-21";
     },
     "anna"},
    {"DomainEqualToComputerIgnoringCase", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.sessionAccounts[kCurrentSessionId] = {"anna", "testpc"};
         // The account would resolve, so only the comparison with the computer name TESTPC,
         // ignoring case, can lead to the plain name.
         m.environment.accountSids["anna@testpc"] = "S-1-5-21-7-1001";
     },
     "anna"},
    // No session information: the owner of Explorer in the chosen session.
    {"ExplorerOfConsoleSession", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.activeConsoleSession = 3;
         m.environment.explorerAccounts[3] = {"bert", "TESTPC"};
         // Session 5 is that of the process itself and must not be used while the console session
         // is known.
         m.environment.explorerAccounts[5] = {"wrong", "TESTPC"};
     },
     "bert"},
    {"EmptySessionAnswerFallsBackToExplorer", kCurrentSessionId,
     [](FakePlatform& m) {
         // An answer with an empty user name counts as no answer, even though it has a domain.
         m.environment.sessionAccounts[kCurrentSessionId] = {"", "TESTPC"};
         m.environment.explorerAccounts[1] = {"bert", "TESTPC"};
     },
     "bert"},
    {"RemoteSessionUsesOwnProcessSession", kCurrentSessionId,
     [](FakePlatform& m) {
         // In a remote session the console belongs to someone else, so the process's own session 5
         // is chosen over console session 1.
         m.environment.remoteSessionMetric = 1;
         m.environment.explorerAccounts[1] = {"console", "TESTPC"};
         m.environment.explorerAccounts[5] = {"remote", "TESTPC"};
     },
     "remote"},
    {"NoConsoleSessionModernWindowsUsesSessionOne", kCurrentSessionId,
     [](FakePlatform& m) {
         // Windows reports this value when no session is attached to the console. The fallback
         // depends on the major version: 1 from version 6 on, 0 for version 5 in the next case.
         m.environment.activeConsoleSession = 0xFFFFFFFF;
         m.environment.osMajorVersion = 6;
         m.environment.explorerAccounts[0] = {"zero", "TESTPC"};
         m.environment.explorerAccounts[1] = {"one", "TESTPC"};
     },
     "one"},
    {"NoConsoleSessionOldWindowsUsesSessionZero", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.activeConsoleSession = 0xFFFFFFFF;
         m.environment.osMajorVersion = 5;
         m.environment.explorerAccounts[0] = {"zero", "TESTPC"};
         m.environment.explorerAccounts[1] = {"one", "TESTPC"};
     },
     "zero"},
    {"ExplicitSessionIsUsedAsIs", 7,
     [](FakePlatform& m) {
         // The console session has an Explorer owner too, but a session number given by the caller
         // is not replaced.
         m.environment.explorerAccounts[1] = {"console", "TESTPC"};
         m.environment.explorerAccounts[7] = {"seven", "TESTPC"};
     },
     "seven"},
    {"ExplorerDomainAccount", kCurrentSessionId,
     [](FakePlatform& m) {
         m.environment.explorerAccounts[1] = {"bert", "CORP"};
         m.environment.accountSids["bert@CORP"] = "S-1-5-21-9-500";
     },
     "bert@CORP"},
    // The caller's own user when nothing answers; the machine's domain for an account without one.
    {"OwnUserWhenNothingElseAnswers", kCurrentSessionId, [](FakePlatform&) {}, "procowner"},
    {"MachineDomainFillsMissingDomain", kCurrentSessionId,
     [](FakePlatform& m) {
         // With the domain left empty, the machine's domain is put in and then passes the same SID
         // check, giving carl@CORP.
         m.environment.sessionAccounts[kCurrentSessionId] = {"carl", ""};
         m.environment.machineDomain = "CORP";
         m.environment.accountSids["carl@CORP"] = "S-1-5-21-3-1105";
     },
     "carl@CORP"},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Steps, LoggedUserTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inventory
