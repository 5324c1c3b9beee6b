// The scoring rule, stated once for every way it is computed.
//
// A creature's level on a stat is its value scaled by its largest magnitude in the stat's
// group, k = value * 5 / max; the user's level is u = total * 5 / max for a total above 0 (max:
// the user's largest running magnitude in the group) and 0 otherwise; the stat adds
// 5 - |k - u| to the creature's score. The dominant creature is the first one with the highest
// score above 0.
//
// The rule is written over an arithmetic, a type whose members compute it:
//   Value                      the numbers it computes with
//   Const(int32_t)             a number
//   Add, Sub, Mul, Div, Abs    on Values; Div truncates toward zero and is never given 0
//   Greater, GreaterEqual      comparisons, giving a Condition
//   Select(Condition, a, b)    a when the condition holds, otherwise b
// createst computes with Wrapped32, 32-bit arithmetic that wraps around; the checker's
// explanation with Watched32, the same noting whether a step wrapped; a constraint model can
// state the same steps over its own terms.
#pragma once

#include <cstdint>

#include "runtime/wrap32.h"

namespace creast_u {

// 32-bit arithmetic that wraps around, as createst computes.
struct Wrapped32 {
  using Value = int32_t;
  using Condition = bool;
  Value Const(int32_t value) const { return value; }
  Value Add(Value a, Value b) const { return runtime::Add32(a, b); }
  Value Sub(Value a, Value b) const { return runtime::Sub32(a, b); }
  Value Mul(Value a, Value b) const { return runtime::Mul32(a, b); }
  Value Div(Value a, Value b) const { return runtime::Div32(a, b); }
  Value Abs(Value a) const { return runtime::Abs32(a); }
  Condition Greater(Value a, Value b) const { return a > b; }
  Condition GreaterEqual(Value a, Value b) const { return a >= b; }
  Value Select(Condition condition, Value a, Value b) const { return condition ? a : b; }
};

// The same arithmetic, noting whether any step since it was made wrapped around.
class Watched32 {
 public:
  using Value = int32_t;
  using Condition = bool;
  Value Const(int32_t value) const { return value; }
  Value Add(Value a, Value b) { return Note(int64_t{a} + b); }
  Value Sub(Value a, Value b) { return Note(int64_t{a} - b); }
  Value Mul(Value a, Value b) { return Note(int64_t{a} * b); }
  Value Div(Value a, Value b) { return b == -1 ? Note(-int64_t{a}) : a / b; }
  Value Abs(Value a) { return a < 0 ? Note(-int64_t{a}) : a; }
  Condition Greater(Value a, Value b) const { return a > b; }
  Condition GreaterEqual(Value a, Value b) const { return a >= b; }
  Value Select(Condition condition, Value a, Value b) const { return condition ? a : b; }

  bool wrapped() const { return wrapped_; }

 private:
  Value Note(int64_t exact) {
    const int32_t value = runtime::Wrap(exact);
    if (value != exact) wrapped_ = true;
    return value;
  }
  bool wrapped_ = false;
};

// A value's level: value * 5 / group_max. For a creature, group_max is its own largest
// magnitude in the stat's group (at least 1), so the level lies in -5..5 unless value * 5 wraps.
template <typename A>
typename A::Value LevelOf(A& a, typename A::Value value, typename A::Value group_max) {
  return a.Div(a.Mul(value, a.Const(5)), group_max);
}

// The user's level on a stat with a running total: the level of a total above 0, scaled by
// the user's largest running magnitude in the group, and 0 for a total of 0 or less.
template <typename A>
typename A::Value UserLevelOf(A& a, typename A::Value total, typename A::Value group_max) {
  return a.Select(a.Greater(total, a.Const(0)), LevelOf(a, total, group_max), a.Const(0));
}

// What a stat on which both have a value adds to a creature's score: 5 - |k - u|.
template <typename A>
typename A::Value TermOf(A& a, typename A::Value creature_level, typename A::Value user_level) {
  return a.Sub(a.Const(5), a.Abs(a.Sub(creature_level, user_level)));
}

// Whether creature c, with score, ranks before creature other, with other_score, in the
// verdict: a higher score does, and an equal one when c is listed first.
template <typename A>
typename A::Condition RanksBefore(A& a, int32_t c, typename A::Value score, int32_t other,
                                  typename A::Value other_score) {
  return c < other ? a.GreaterEqual(score, other_score) : a.Greater(score, other_score);
}

}  // namespace creast_u
