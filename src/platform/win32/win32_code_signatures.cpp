/*
 * Checks a file's Authenticode signature and, when it holds, reads the signer's name and public
 * key out of the state that the verification leaves behind. The Windows functions are looked up at
 * run time and kept in one table; if one is missing, the answer is Invalid. The state must stay
 * open while the certificate is read, so a guard closes it only when Verify returns.
 */
#include "platform/win32/win32_code_signatures.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// The verifier's functions, looked up at the first verification (system_library.h).
struct TrustFunctions {
    decltype(&::WinVerifyTrust) VerifyTrust =
        SystemFunction<decltype(&::WinVerifyTrust)>(L"wintrust.dll", "WinVerifyTrust");
    decltype(&::WTHelperProvDataFromStateData) ProvDataFromStateData =
        SystemFunction<decltype(&::WTHelperProvDataFromStateData)>(L"wintrust.dll",
                                                                   "WTHelperProvDataFromStateData");
    decltype(&::WTHelperGetProvSignerFromChain) GetProvSignerFromChain =
        SystemFunction<decltype(&::WTHelperGetProvSignerFromChain)>(L"wintrust.dll",
                                                                    "WTHelperGetProvSignerFromChain");
    decltype(&::WTHelperGetProvCertFromChain) GetProvCertFromChain =
        SystemFunction<decltype(&::WTHelperGetProvCertFromChain)>(L"wintrust.dll",
                                                                  "WTHelperGetProvCertFromChain");
    decltype(&::CertGetNameStringW) CertGetNameString =
        SystemFunction<decltype(&::CertGetNameStringW)>(L"crypt32.dll", "CertGetNameStringW");
    decltype(&::CryptEncodeObject) EncodeObject =
        SystemFunction<decltype(&::CryptEncodeObject)>(L"crypt32.dll", "CryptEncodeObject");

    // Verify asks this before its first call, so the functions below use the pointers without
    // checking them again.
    bool Complete() const {
        return VerifyTrust && ProvDataFromStateData && GetProvSignerFromChain && GetProvCertFromChain &&
               CertGetNameString && EncodeObject;
    }
};

// The static local is initialised once, even when several threads make the first call together.
const TrustFunctions& Trust() {
    static const TrustFunctions functions;
    return functions;
}

// Closes the verifier's state whatever happens after the verification.
class TrustState {
  public:
    // Keeps references, so data and action must outlive the guard. The close call needs the same
    // structure again, because the state handle is stored in it.
    TrustState(WINTRUST_DATA& data, GUID& action) : data_(data), action_(action) {}
    ~TrustState() {
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        Trust().VerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    TrustState(const TrustState&) = delete;
    TrustState& operator=(const TrustState&) = delete;

  private:
    WINTRUST_DATA& data_;
    GUID& action_;
};

std::string SubjectName(PCCERT_CONTEXT certificate) {
    wchar_t name[256] = {};
    Trust().CertGetNameString(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    return Narrow(name);
}

// DER SubjectPublicKeyInfo: the key, independent of the certificate around it.
std::string PublicKeyDer(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    CERT_PUBLIC_KEY_INFO* info = &certificate->pCertInfo->SubjectPublicKeyInfo;
    // The first call has no buffer and only asks for the size. The second fills the buffer and may
    // lower size, so the string is built from size and not from der.size().
    if (!Trust().EncodeObject(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, nullptr, &size) || size == 0) {
        return {};
    }
    std::vector<BYTE> der(size);
    if (!Trust().EncodeObject(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, der.data(), &size)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(der.data()), size);
}

}  // namespace

SignatureInfo Win32CodeSignatures::Verify(std::string_view path) const {
    SignatureInfo info;
    if (!Trust().Complete()) {
        // Without the verifier nothing can be trusted.
        info.status = SignatureStatus::Invalid;
        return info;
    }
    const std::wstring widePath = Widen(path);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = widePath.c_str();
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked along the whole chain where the system can reach the lists.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // URLs are answered from the local cache only, so the verification does not wait for the
    // network.
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    const LONG status = Trust().VerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Must stand before the switch: every return below, the failures included, then closes the
    // state.
    const TrustState closeState(data, action);
    switch (status) {
        case ERROR_SUCCESS:
            break;
        // These three codes are reported as Unsigned. Other failures, such as TRUST_E_BAD_DIGEST
        // for a file changed after signing, fall to the default and become Invalid.
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
        case TRUST_E_PROVIDER_UNKNOWN:
            info.status = SignatureStatus::Unsigned;
            return info;
        default:
            info.status = SignatureStatus::Invalid;
            return info;
    }
    CRYPT_PROVIDER_DATA* provider = Trust().ProvDataFromStateData(data.hWVTStateData);
    // Signer 0 is the first signer itself, as FALSE rules out countersigners, and certificate 0 of
    // its chain is the signing certificate. A null at one step skips the steps after it.
    CRYPT_PROVIDER_SGNR* signer = provider ? Trust().GetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* leaf = signer ? Trust().GetProvCertFromChain(signer, 0) : nullptr;
    if (leaf == nullptr || leaf->pCert == nullptr) {
        info.status = SignatureStatus::Invalid;
        return info;
    }
    info.status = SignatureStatus::Valid;
    // Both values are copied into strings, because the certificate belongs to the state that
    // closeState ends on return.
    info.signerPublicKey = PublicKeyDer(leaf->pCert);
    info.signerName = SubjectName(leaf->pCert);
    // Valid is reported only together with a key.
    if (info.signerPublicKey.empty()) {
        info.status = SignatureStatus::Invalid;
    }
    return info;
}

}  // namespace platform::win32
