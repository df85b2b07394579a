#include "platform/win32/win32_automation.h"

#include <windows.h>
#include <oleauto.h>

#include "platform/win32/com_types.h"
#include "platform/win32/handles.h"
#include "platform/win32/variant_text.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

bool GetProperty(IDispatch* object, const std::string& name, Variant& result) {
    std::wstring wide = Widen(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = 0;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                    result.Put(), nullptr, nullptr));
}

}  // namespace

std::optional<double> Win32Automation::ReadDateProperty(std::string_view progId,
                                                        const std::vector<std::string>& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    ComScope com;
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(Widen(progId).c_str(), &clsid))) {
        return std::nullopt;
    }
    ComPtr<IDispatch> object;
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                  object.PutVoid()))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Variant next;
        if (!GetProperty(object.Get(), path[i], next) || next.Get()->vt != VT_DISPATCH ||
            !next.Get()->pdispVal) {
            return std::nullopt;
        }
        ComPtr<IDispatch> child;
        if (FAILED(next.Get()->pdispVal->QueryInterface(IID_IDispatch, child.PutVoid()))) {
            return std::nullopt;
        }
        object = std::move(child);
    }
    Variant value;
    if (!GetProperty(object.Get(), path.back(), value)) {
        return std::nullopt;
    }
    return VariantDate(*value.Get());
}

}  // namespace platform::win32
