// Automation values as text: WMI byte arrays (a raw SMBIOS table) become "0,1,255", other arrays none.
#include "platform/win32/variant_text.h"

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/com_types.h"

namespace platform::win32 {
namespace {

// A VARIANT owning a one-dimensional array of `type` with the given bytes as elements.
void FillArray(Variant& v, VARTYPE type, const std::vector<unsigned char>& bytes, LONG lowerBound = 0) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), lowerBound};
    SAFEARRAY* array = ::SafeArrayCreate(type, 1, &bound);
    ASSERT_NE(array, nullptr);
    for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
        LONG index = lowerBound + i;
        if (type == VT_UI1) {
            unsigned char b = bytes[static_cast<std::size_t>(i)];
            ASSERT_EQ(::SafeArrayPutElement(array, &index, &b), S_OK);
        } else {
            LONG n = bytes[static_cast<std::size_t>(i)];
            ASSERT_EQ(::SafeArrayPutElement(array, &index, &n), S_OK);
        }
    }
    VARIANT* raw = v.Put();
    raw->vt = static_cast<VARTYPE>(VT_ARRAY | type);
    raw->parray = array;
}

TEST(VariantText, ByteArraysAsCommaSeparatedNumbers) {
    Variant bytes;
    FillArray(bytes, VT_UI1, {0, 1, 127, 128, 255});
    EXPECT_EQ(VariantText(*bytes.Get()), "0,1,127,128,255");

    Variant shifted;  // a lower bound other than 0 changes nothing
    FillArray(shifted, VT_UI1, {7, 8}, 5);
    EXPECT_EQ(VariantText(*shifted.Get()), "7,8");

    Variant empty;
    FillArray(empty, VT_UI1, {});
    EXPECT_EQ(VariantText(*empty.Get()), "");
}

TEST(VariantText, OtherArraysAndNullHaveNoText) {
    Variant numbers;
    FillArray(numbers, VT_I4, {1, 2});
    EXPECT_EQ(VariantText(*numbers.Get()), std::nullopt);

    Variant null;
    null.Put()->vt = VT_NULL;
    EXPECT_EQ(VariantText(*null.Get()), std::nullopt);

    Variant text;
    text.Put()->vt = VT_BSTR;
    text.Get()->bstrVal = ::SysAllocString(L"Ab");
    EXPECT_EQ(VariantText(*text.Get()), "Ab");
}

}  // namespace
}  // namespace platform::win32
