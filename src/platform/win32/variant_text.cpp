/*
 * Turns automation values into text or a date number. Byte arrays are read directly under a lock,
 * and other values go through the system's VariantChangeType into a temporary that frees itself.
 * Nullopt means that there is no value or no conversion, which callers can tell from an empty
 * string.
 */
#include "platform/win32/variant_text.h"

#include <cstdint>
#include <span>
#include <utility>

#include "platform/byte_list_text.h"
#include "platform/win32/com_types.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// The elements of a one-dimensional safe array, locked while the object lives.
class SafeArrayData {
  public:
    // Borrows the array and only locks it; the array must outlive this object. Get returns null
    // when there was no array or the lock failed.
    explicit SafeArrayData(SAFEARRAY* array) : array_(array) {
        if (array_ && FAILED(::SafeArrayAccessData(array_, &data_))) {
            data_ = nullptr;
        }
    }
    ~SafeArrayData() {
        if (data_) {
            ::SafeArrayUnaccessData(array_);
        }
    }
    SafeArrayData(const SafeArrayData&) = delete;
    SafeArrayData& operator=(const SafeArrayData&) = delete;
    const void* Get() const { return data_; }

  private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

// uint8[] properties (a raw SMBIOS table, an EDID) in the comma-separated form of WMI rows.
std::optional<std::string> ByteArrayText(SAFEARRAY* array) {
    // Other shapes are refused because the bytes are read below as one flat run.
    if (!array || ::SafeArrayGetDim(array) != 1 || ::SafeArrayGetElemsize(array) != 1) {
        return std::nullopt;
    }
    LONG lower = 0, upper = -1;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) || FAILED(::SafeArrayGetUBound(array, 1, &upper))) {
        return std::nullopt;
    }
    // An array without elements has an upper bound below its lower one, such as 0 and -1. It gives
    // empty text, not nullopt.
    if (upper < lower) {
        return std::string();
    }
    const SafeArrayData data(array);
    if (!data.Get()) {
        return std::nullopt;
    }
    // Both bounds are inclusive, so 0 and 2 give 3 bytes. The 64-bit step keeps extreme LONG
    // bounds from overflowing.
    const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(upper) - lower + 1);
    return ByteListText(std::span(static_cast<const std::uint8_t*>(data.Get()), count));
}

}  // namespace

std::optional<std::string> VariantText(const VARIANT& value) {
    if (value.vt == (VT_ARRAY | VT_UI1)) {
        return ByteArrayText(value.parray);
    }
    if (value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt & VT_ARRAY) != 0) {
        return std::nullopt;
    }
    Variant text;
    // VARIANT_ALPHABOOL makes booleans read as words; without it they would become "-1" and "0".
    // The source is not changed, since the result goes to a separate variant.
    if (FAILED(::VariantChangeType(text.Get(), const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR))) {
        return std::nullopt;
    }
    // A BSTR carries its length, so nulls inside the text are kept. A null BSTR is a valid empty
    // string.
    const BSTR b = text.Get()->bstrVal;
    return b ? Narrow(std::wstring_view(b, ::SysStringLen(b))) : std::string();
}

// The result is an automation date: whole days since 30 December 1899 with the time as the
// fraction, so 2.25 is 1 January 1900, 06:00.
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
