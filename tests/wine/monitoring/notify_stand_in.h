#pragma once
// A local HTTPS stand-in for the e-mail notification service (notify_stand_in.py, started as a Unix
// process through Wine's start /unix) for one request, with its self-signed certificate trusted only
// inside the test's prefix, through the user's Root store, for as long as the stand-in lives.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win32/wide.h"

namespace testing_wine {

using platform::win32::Widen;

inline bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A Unix path as this process reaches it (Wine maps / to Z:).
inline std::wstring FromUnix(const std::string& path) {
    std::wstring out = L"Z:" + Widen(path);
    for (wchar_t& c : out) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return out;
}

inline std::string ReadWhole(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to `ms` for the file to exist.
inline bool WaitForFile(const std::wstring& path, int ms) {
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

// The running stand-in: its port and, once a request came, what it received.
class TNotifyStandIn {
  public:
    // Starts the stand-in and trusts its certificate; false (with a test failure) when it did not start.
    bool Start() {
        const std::string folder = "/tmp/quillon-notify-" + std::to_string(::GetCurrentProcessId());
        const std::string script = std::string(QUILLON_TEST_DATA) + "/wine/monitoring/notify_stand_in.py";
        dir_ = FromUnix(folder);
        for (const wchar_t* file : {L"\\port", L"\\request", L"\\cert.der"}) {
            ::DeleteFileW((dir_ + file).c_str());  // left by an earlier process of the same id
        }
        std::wstring command =
            L"start.exe /unix /usr/bin/python3 \"" + Widen(script) + L"\" \"" + Widen(folder) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                              &pi)) {
            ADD_FAILURE() << "start.exe could not be started, error " << ::GetLastError();
            return false;
        }
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        if (!WaitForFile(dir_ + L"\\port", 30000)) {
            ADD_FAILURE() << "the stand-in did not start";
            return false;
        }
        port_ = ReadWhole(dir_ + L"\\port");
        trust_ = std::make_unique<TrustedCertificate>(ReadWhole(dir_ + L"\\cert.der"));
        EXPECT_TRUE(trust_->Added()) << "the stand-in's certificate is not trusted";
        return trust_->Added();
    }

    const std::string& Port() const { return port_; }

    struct TRequest {
        std::string path, authorization, agent;
    };
    // The request it received, waiting up to `ms` for it.
    std::optional<TRequest> Received(int ms = 5000) const {
        if (!WaitForFile(dir_ + L"\\request", ms)) {
            return std::nullopt;
        }
        std::istringstream lines(ReadWhole(dir_ + L"\\request"));
        TRequest r;
        std::getline(lines, r.path);
        std::getline(lines, r.authorization);
        std::getline(lines, r.agent);
        return r;
    }

  private:
    std::wstring dir_;
    std::string port_;
    std::unique_ptr<TrustedCertificate> trust_;
};

}  // namespace testing_wine
