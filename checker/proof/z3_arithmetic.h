// The scoring rule's arithmetic (profiles/scoring_rule.h) over solver terms.
//
// Z3Integers computes with unbounded integers: exact wherever no step of createst's 32-bit
// arithmetic wraps, which the caller must know from bounds. Its Div truncates toward zero, as
// createst's does. Z3Bits32 computes with 32-bit vectors, wrapping exactly as createst does:
// two's complement sums and products, a truncating signed division, an absolute value of
// -2147483648 that stays negative, signed comparisons. Instantiating the rule's templates with
// either gives a term that equals, on every assignment, what createst computes.
#pragma once

#include <z3++.h>

#include <cstdint>

namespace checker::proof {

class Z3Integers {
 public:
  using Value = z3::expr;
  using Condition = z3::expr;
  explicit Z3Integers(z3::context& context) : context_(context) {}

  Value Const(int64_t value) const { return context_.int_val(value); }
  static Value Add(const Value& a, const Value& b) { return a + b; }
  static Value Sub(const Value& a, const Value& b) { return a - b; }
  static Value Mul(const Value& a, const Value& b) { return a * b; }
  // The solver's integer division rounds so that the remainder is not negative; createst's
  // truncates toward zero, which differs when exactly one of a and b is negative.
  Value Div(const Value& a, const Value& b) const {
    const Value zero = Const(0);
    return z3::ite(a >= zero, z3::ite(b > zero, a / b, -(a / -b)),
                   z3::ite(b > zero, -(-a / b), -a / -b));
  }
  Value Abs(const Value& a) const { return z3::ite(a >= Const(0), a, -a); }
  static Condition Greater(const Value& a, const Value& b) { return a > b; }
  static Condition GreaterEqual(const Value& a, const Value& b) { return a >= b; }
  static Value Select(const Condition& condition, const Value& a, const Value& b) {
    return z3::ite(condition, a, b);
  }

  z3::context& context() const { return context_; }

 private:
  z3::context& context_;
};

class Z3Bits32 {
 public:
  using Value = z3::expr;
  using Condition = z3::expr;
  explicit Z3Bits32(z3::context& context) : context_(context) {}

  Value Const(int32_t value) const { return context_.bv_val(value, 32); }
  static Value Add(const Value& a, const Value& b) { return a + b; }
  static Value Sub(const Value& a, const Value& b) { return a - b; }
  static Value Mul(const Value& a, const Value& b) { return a * b; }
  // bvsdiv: truncating, and -2147483648 / -1 is -2147483648, as runtime::Div32.
  static Value Div(const Value& a, const Value& b) { return a / b; }
  Value Abs(const Value& a) const { return z3::ite(a >= Const(0), a, -a); }
  static Condition Greater(const Value& a, const Value& b) { return a > b; }
  static Condition GreaterEqual(const Value& a, const Value& b) { return a >= b; }
  static Value Select(const Condition& condition, const Value& a, const Value& b) {
    return z3::ite(condition, a, b);
  }

  z3::context& context() const { return context_; }

 private:
  z3::context& context_;
};

}  // namespace checker::proof
