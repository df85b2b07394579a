/*
 * Queries all instances of one WMI class and turns each returned object into a row of name and
 * text pairs. QueryInstances initialises COM, connects to the namespace, sets the security of the
 * services proxy and then pulls objects one at a time, handing each to ReadProperties. A failed
 * locator, connection or query call gives nullopt, whereas a class without instances gives an
 * empty list.
 */
#include "platform/win32/win32_wmi.h"

#include <windows.h>
#include <wbemidl.h>

#include "platform/win32/com_types.h"
#include "platform/win32/handles.h"
#include "platform/win32/variant_text.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

WmiRow ReadProperties(IWbemClassObject* object) {
    WmiRow row;
    // WBEM_FLAG_NONSYSTEM_ONLY leaves out system properties such as __PATH and __CLASS.
    if (FAILED(object->BeginEnumeration(WBEM_FLAG_NONSYSTEM_ONLY))) {
        return row;
    }
    for (;;) {
        Bstr name;
        Variant value;
        if (object->Next(0, name.Put(), value.Put(), nullptr, nullptr) != WBEM_S_NO_ERROR) {
            break;
        }
        // A value for which VariantText has no text is left out of the row, not stored as an empty
        // string.
        if (auto text = VariantText(*value.Get()); text && name.Get()) {
            row.emplace_back(Narrow(name.Get()), std::move(*text));
        }
    }
    object->EndEnumeration();
    return row;
}

}  // namespace

std::optional<std::vector<WmiRow>> Win32Wmi::QueryInstances(std::string_view nameSpace,
                                                            std::string_view className) {
    // Declared first so that it is destroyed after the interface pointers and strings below.
    ComScope com(COINIT_MULTITHREADED);
    // Fails harmlessly with RPC_E_TOO_LATE when the process already set its security.
    ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    ComPtr<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  locator.PutVoid()))) {
        return std::nullopt;
    }
    ComPtr<IWbemServices> services;
    Bstr ns(Widen(nameSpace).c_str());
    if (FAILED(locator->ConnectServer(ns.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.Put()))) {
        return std::nullopt;
    }
    ::CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    Bstr language(L"WQL");
    Bstr query(Widen("SELECT * FROM " + std::string(className)).c_str());
    ComPtr<IEnumWbemClassObject> enumerator;
    // With immediate return the call comes back before the instances are gathered; the Next calls
    // below wait for them.
    if (FAILED(services->ExecQuery(language.Get(), query.Get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   enumerator.Put()))) {
        return std::nullopt;
    }
    std::vector<WmiRow> rows;
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        // Asks for one object and waits without limit; at the end of the enumeration Next returns
        // WBEM_S_FALSE, which leaves the loop.
        if (enumerator->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.Put(), &returned) !=
                WBEM_S_NO_ERROR ||
            returned == 0) {
            break;
        }
        rows.push_back(ReadProperties(object.Get()));
    }
    return rows;
}

}  // namespace platform::win32
