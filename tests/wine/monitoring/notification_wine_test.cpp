// The e-mail notification request through the real HTTP stack, to a local HTTPS stand-in for the
// service (notify_stand_in.h): once from the notification code directly, with every value encoded
// and Basic authentication, and once from the program's scheduled check of a captured drive.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/monitoring_rules.h"
#include "app/monitoring_store.h"
#include "app/monitoring_tasks.h"
#include "platform/registry.h"
#include "platform/win32/make_platform.h"
#include "platform/win32/wide.h"
#include "task_scheduler_reader.h"
#include "wine/captured_machines.h"
#include "wine/monitoring/notify_stand_in.h"
#include "wine/program_under_test.h"

namespace {

using platform::win32::Widen;
using testing_wine::UnderWine;

// The e-mail service settings of the program, pointed at the stand-in for as long as this lives.
class ServiceSettings {
  public:
    ServiceSettings(platform::IRegistry& registry, const std::string& host) : registry_(registry) {
        // A fresh prefix has no key of the program yet.
        EXPECT_TRUE(registry_.CreateKey(platform::RegRoot::CurrentUser, kKey));
        for (const auto& [name, value] : {std::pair<const char*, std::string>{"NotifyHost", host},
                                          {"NotifyUser", "api"},
                                          {"NotifyPassword", "s3cret"}}) {
            EXPECT_TRUE(platform::WriteString(registry_, platform::RegRoot::CurrentUser, kKey, name, value));
        }
    }
    ServiceSettings(const ServiceSettings&) = delete;
    ServiceSettings& operator=(const ServiceSettings&) = delete;
    ~ServiceSettings() {
        for (const char* name : {"NotifyHost", "NotifyUser", "NotifyPassword"}) {
            registry_.DeleteValue(platform::RegRoot::CurrentUser, kKey, name);
        }
    }

  private:
    static constexpr const char* kKey = "Software\\Brevant\\Quillon";
    platform::IRegistry& registry_;
};

TEST(NotificationWine, RequestReachesTheLocalServiceEncodedAndAuthenticated) {
    if (!UnderWine()) {
        GTEST_SKIP() << "starts its stand-in as a Unix process through Wine";
    }
    testing_wine::TNotifyStandIn standIn;
    ASSERT_TRUE(standIn.Start());
    const std::string port = standIn.Port();

    const auto owner = platform::win32::MakeWin32Platform();
    const platform::Platform platform = owner->Get();
    const app::TNotificationQuery query{"anna+test&x@example.com",
                                        "de",
                                        "S3Z9 NB0K#1",
                                        "Disk #1 \xC3\x9C"
                                        "ber",
                                        "Restlebensdauer",
                                        "7%"};
    platform::HttpRequest request;
    request.url = app::BuildNotificationUrl("127.0.0.1:" + port, query);
    request.userAgent = "Brevant Quillon Notifier";
    request.userName = "api";
    request.password = "s3cret";
    bool finished = false;
    platform::HttpResult answer;
    auto transfer = platform.http->GetText(request, 64 * 1024, [&](const platform::HttpResult& result) {
        answer = result;
        finished = true;
    });
    for (int waited = 0; !finished && waited < 20000; waited += 25) {
        platform.dispatcher->ProcessPendingMessages();
        ::Sleep(25);
    }
    ASSERT_TRUE(finished) << "no answer within 20 s";
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_TRUE(app::NotificationAccepted(answer.body)) << answer.body;

    const auto received = standIn.Received();
    ASSERT_TRUE(received) << "the stand-in received no request";
    const std::string& path = received->path;
    const std::string& authorization = received->authorization;
    const std::string& agent = received->agent;
    EXPECT_EQ(path,
              "/api/quillon_email.php/?recipient=anna%2Btest%26x%40example.com&language=de"
              "&serial=S3Z9%20NB0K%231&device=Disk%20%231%20%C3%9Cber&data=Restlebensdauer&value=7%25"
              "&hash=" +
                  app::PercentEncode(app::MakeNotificationCheck(query.serial, query.device)));
    EXPECT_EQ(authorization, "Basic YXBpOnMzY3JldA==");  // api:s3cret
    EXPECT_EQ(agent, "Brevant Quillon Notifier");
}

// The scheduled check end to end: the program, started as its task starts it for a captured drive
// past its threshold with notification by e-mail, sends the request to the configured service and
// ends without a window; record and task are gone afterwards.
TEST(NotificationWine, ScheduledRunMailsTheConfiguredServiceAndEndsTheMonitoring) {
    if (!UnderWine()) {
        GTEST_SKIP() << "starts its stand-in as a Unix process through Wine";
    }
    std::string failure;
    ASSERT_TRUE(monitoring::wine::StartScheduleService(failure)) << failure;
    testing_wine::TNotifyStandIn standIn;
    ASSERT_TRUE(standIn.Start());
    const auto owner = platform::win32::MakeWin32Platform();
    const platform::Platform platform = owner->Get();
    const ServiceSettings settings(*platform.registry, "127.0.0.1:" + standIn.Port());

    // The first drive of the capture: 9002 operating hours.
    const std::string serial = "50026B7782159949";
    app::TMonitoringRecord record;
    record.Device = "KINGSTON SA400S37240G";
    record.Type = "SSD";
    record.Data = app::TMonitorData::Hours;
    record.Value = 9000;
    record.Action = app::TMonitorAction::Mail;
    record.Mail = "anna+test&x@example.com";
    app::TMonitoringTaskContext context;
    // Whatever happens below, no record or task of this test is left for the next one.
    const std::shared_ptr<void> cleanUp(nullptr, [&](void*) {
        app::DeleteMonitoringTask(context, serial);
        app::DeleteMonitoringRecord(*platform.registry, serial);
    });
    ASSERT_TRUE(app::WriteMonitoringRecord(*platform.registry, serial, record));
    context.automation = platform.automation;
    context.environment = platform.environment;
    context.now = core::EncodeDateTime({2026, 3, 31, 9, 0, 0, 0}).value_or(0);
    context.programPath = platform::win32::Narrow(testing_wine::ProgramFullPath());
    ASSERT_TRUE(app::CreateMonitoringTask(context, serial, 1));

    testing_wine::TProgramUnderTest program;
    ASSERT_TRUE(program.Start(
        Widen(" DEVICE=" + serial), false,
        {{L"QUILLON_CAPTURED_DEVICES", testing_wine::CapturedMachineInProgramFolder("two-drives")}}));
    const DWORD ended = ::WaitForSingleObject(program.Process(), 60000);
    testing_wine::RemoveCapturedMachines();
    ASSERT_EQ(ended, WAIT_OBJECT_0) << "the check did not end";
    DWORD exitCode = 1;
    ::GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);

    const auto received = standIn.Received();
    ASSERT_TRUE(received) << "the service received no request";
    EXPECT_EQ(received->path,
              "/api/quillon_email.php/?recipient=anna%2Btest%26x%40example.com&language=en"
              "&serial=50026B7782159949&device=KINGSTON%20SA400S37240G&data=Operating%20hours&value=9002"
              "&hash=" +
                  app::PercentEncode(app::MakeNotificationCheck(serial, record.Device)));
    EXPECT_EQ(received->authorization, "Basic YXBpOnMzY3JldA==");  // api:s3cret
    EXPECT_FALSE(monitoring::wine::ReadTask(Widen(serial), failure)) << "the task ends with the notification";
    EXPECT_FALSE(app::MonitoringRecordExists(*platform.registry, serial));
}

}  // namespace
