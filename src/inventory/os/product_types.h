#pragma once
// Edition texts of the product-type numbers that GetProductInfo returns.
#include <cstdint>
#include <string_view>

namespace inventory {

// Empty for a number without a text.
std::string_view ProductTypeText(std::uint32_t productType);

}  // namespace inventory
