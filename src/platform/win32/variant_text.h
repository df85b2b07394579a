#pragma once
// Text and date forms of automation values.
#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <string>

namespace platform::win32 {

// A one-dimensional byte array (VT_ARRAY | VT_UI1) gives its bytes as "0,1,255" (ByteListText).
// Nullopt for empty, null and other array values and for anything that does not convert to text.
std::optional<std::string> VariantText(const VARIANT& value);
std::optional<double> VariantDate(const VARIANT& value);

}  // namespace platform::win32
