// The e-mail notification request through the real HTTP stack: a local HTTPS stand-in for the
// service (tests/wine/monitoring/notify_stand_in.py, started as a Unix process through Wine's
// start /unix) receives the encoded request with its Basic authentication. Its self-signed
// certificate is trusted only inside the test's prefix, through the user's Root store, and is
// removed again afterwards.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/monitoring_rules.h"
#include "platform/win32/make_platform.h"
#include "platform/win32/wide.h"

namespace {

using platform::win32::Widen;

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A Unix path as this process reaches it (Wine maps / to Z:).
std::wstring FromUnix(const std::string& path) {
    std::wstring out = L"Z:" + Widen(path);
    for (wchar_t& c : out) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return out;
}

std::string ReadWhole(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to `ms` for the file to exist.
bool WaitForFile(const std::wstring& path, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        ::Sleep(50);
    }
    return false;
}

// Trusts a certificate in the user's Root store for as long as it lives.
class TrustedCertificate {
  public:
    explicit TrustedCertificate(const std::string& der) {
        store_ = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (store_ && !::CertAddEncodedCertificateToStore(
                          store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                          static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_)) {
            added_ = nullptr;
        }
        // The registry-backed store writes on commit; the verifier reads the registry.
        if (added_) {
            ::CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        }
    }
    TrustedCertificate(const TrustedCertificate&) = delete;
    TrustedCertificate& operator=(const TrustedCertificate&) = delete;
    ~TrustedCertificate() {
        if (added_) {
            ::CertDeleteCertificateFromStore(added_);  // frees the context too
            ::CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        }
        if (store_) {
            ::CertCloseStore(store_, 0);
        }
    }
    bool Added() const { return added_ != nullptr; }

  private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};

TEST(NotificationWine, RequestReachesTheLocalServiceEncodedAndAuthenticated) {
    if (!UnderWine()) {
        GTEST_SKIP() << "starts its stand-in as a Unix process through Wine";
    }
    const std::string folder = "/tmp/quillon-notify-" + std::to_string(::GetCurrentProcessId());
    const std::string script = std::string(QUILLON_TEST_DATA) + "/wine/monitoring/notify_stand_in.py";
    const std::wstring dir = FromUnix(folder);
    for (const wchar_t* file : {L"\\port", L"\\request", L"\\cert.der"}) {
        ::DeleteFileW((dir + file).c_str());  // left by an earlier process of the same id
    }
    std::wstring command =
        L"start.exe /unix /usr/bin/python3 \"" + Widen(script) + L"\" \"" + Widen(folder) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << ::GetLastError();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ASSERT_TRUE(WaitForFile(dir + L"\\port", 30000)) << "the stand-in did not start";
    const std::string port = ReadWhole(dir + L"\\port");
    TrustedCertificate trust(ReadWhole(dir + L"\\cert.der"));
    ASSERT_TRUE(trust.Added());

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

    ASSERT_TRUE(WaitForFile(dir + L"\\request", 5000));
    std::istringstream lines(ReadWhole(dir + L"\\request"));
    std::string path, authorization, agent;
    std::getline(lines, path);
    std::getline(lines, authorization);
    std::getline(lines, agent);
    EXPECT_EQ(path,
              "/api/quillon_email.php/?recipient=anna%2Btest%26x%40example.com&language=de"
              "&serial=S3Z9%20NB0K%231&device=Disk%20%231%20%C3%9Cber&data=Restlebensdauer&value=7%25"
              "&hash=" +
                  app::PercentEncode(app::MakeNotificationCheck(query.serial, query.device)));
    EXPECT_EQ(authorization, "Basic YXBpOnMzY3JldA==");  // api:s3cret
    EXPECT_EQ(agent, "Brevant Quillon Notifier");
}

}  // namespace
