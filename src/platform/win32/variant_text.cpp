#include "platform/win32/variant_text.h"

#include "platform/win32/com_types.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

std::optional<std::string> VariantText(const VARIANT& value) {
    if (value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt & VT_ARRAY) != 0) {
        return std::nullopt;
    }
    Variant text;
    if (FAILED(::VariantChangeType(text.Get(), const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR))) {
        return std::nullopt;
    }
    const BSTR b = text.Get()->bstrVal;
    return b ? Narrow(std::wstring_view(b, ::SysStringLen(b))) : std::string();
}

std::optional<double> VariantDate(const VARIANT& value) {
    if (value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt & VT_ARRAY) != 0) {
        return std::nullopt;
    }
    Variant date;
    if (FAILED(::VariantChangeType(date.Get(), const_cast<VARIANT*>(&value), 0, VT_DATE))) {
        return std::nullopt;
    }
    return date.Get()->date;
}

}  // namespace platform::win32
