/*
 * Checks ParseInteger from both sides: texts that must give a 32-bit value and texts that must
 * give an empty optional. Leading spaces are allowed, then either decimal digits with an optional
 * sign, or a prefix and hexadecimal digits without one.
 */
#include "runtime/integer_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using runtime::ParseInteger;

struct Valid {
  const char* text;
  int32_t value;
};

TEST(IntegerTextTest, AcceptsEveryForm) {
  // Hexadecimal may fill all 32 bits: $FFFFFFFF is 4294967295, minus 4294967296 gives -1. Leading
  // zeros do not count towards the limit.
  const Valid cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"007", 7},
      {"   42", 42},
      {"2147483647", 2147483647},
      {"+2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"00000000002147483647", 2147483647},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0XaBcD", 0xABCD},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"0x000000000000FFFFFFFF", -1},
      {"$0", 0},
      {"$00000000000", 0},
      {" $10", 16},
  };
  for (const Valid& c : cases) {
    std::optional<int32_t> value = ParseInteger(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
  }
}

TEST(IntegerTextTest, RejectsEveryOtherShape) {
  const char* const cases[] = {
      "",           "   ",         "+",
      "-",          "$",           "x",
      "0x",         "0X",          "-$1",
      "+0x1",       "-x1",         "\t1",
      "1 ",         " 1 ",         "1a",
      "12-",        "--1",         "+-1",
      "2147483648", "-2147483649", "99999999999999999999",
      "$100000000", "0x123456789", "$G",
      "0xFG",       "1.0",         "1e3",
      "\"5",        "5\"",         "x-1",
      "$ 1",        "0 x1",        "00x1",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(ParseInteger(text).has_value()) << '"' << text << '"';
  }
  // The explicit length 2 keeps the NUL, which must count as a stray character and not as the end.
  EXPECT_FALSE(ParseInteger(std::string("1\0", 2)).has_value());
}

}  // namespace
