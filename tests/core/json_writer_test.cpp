/*
 * Checks the quoting of single strings and the exact layout of a nested document, indented by two
 * spaces.
 */
#include "core/json_writer.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Json, QuotingEscapesEverythingJsonForbids) {
    EXPECT_EQ(JsonQuote("C:\\Users\\\"x\""), "\"C:\\\\Users\\\\\\\"x\\\"\"");
    // DEL (0x7F) is escaped too, although JSON would allow it as it is.
    EXPECT_EQ(JsonQuote(std::string("a\nb\tc\x01\x1f\x7f", 8)), "\"a\\nb\\tc\\u0001\\u001f\\u007f\"");
    // The literal is split because a following "e" would be read as part of the hex escape \x9F.
    EXPECT_EQ(JsonQuote("Gr\xC3\xB6\xC3\x9F"
                        "e"),
              "\"Gr\xC3\xB6\xC3\x9F"
              "e\"");                                        // UTF-8 passes
    // A lead byte without its second byte becomes U+FFFD.
    EXPECT_EQ(JsonQuote("bad\xC3"), "\"bad\xEF\xBF\xBD\"");  // broken UTF-8 replaced
}

TEST(Json, NestedDocument) {
    JsonWriter w;
    w.BeginObject();
    w.String("name", "x");
    // An object without members stays on one line as {}.
    w.BeginObject("inner");
    w.EndObject();
    w.Strings("list", {"a", "b"});
    w.Number("n", std::int64_t{-3});
    w.Number("d", 1.5);
    w.Bool("b", true);
    w.EndObject();
    EXPECT_EQ(
        w.Text(),
        "{\n  \"name\": \"x\",\n  \"inner\": {},\n  \"list\": [\n    \"a\",\n    \"b\"\n  ],\n  \"n\": -3,\n"
        "  \"d\": 1.5,\n  \"b\": true\n}\n");
}

}  // namespace
}  // namespace core
