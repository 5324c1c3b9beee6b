// 32-bit signed arithmetic that wraps around (two's complement) instead of overflowing.
//
// The program's scores, totals and levels are 32-bit values whose sums and products are
// allowed to wrap; these helpers compute in 64 bits and keep the low 32 bits, so no
// operation is ever undefined.
#pragma once

#include <cstdint>

namespace runtime {

inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

inline int32_t Add32(int32_t a, int32_t b) { return Wrap(int64_t{a} + b); }
inline int32_t Sub32(int32_t a, int32_t b) { return Wrap(int64_t{a} - b); }
inline int32_t Mul32(int32_t a, int32_t b) { return Wrap(int64_t{a} * b); }

// Truncates toward zero; -2147483648 / -1 wraps to -2147483648. The divisor must not be 0.
// Every other quotient fits in 32 bits, so it is a 32-bit division, which costs much less
// than a 64-bit one.
inline int32_t Div32(int32_t a, int32_t b) { return b == -1 ? Wrap(-int64_t{a}) : a / b; }

// The absolute value; -2147483648 has none in 32 bits and stays -2147483648.
inline int32_t Abs32(int32_t a) { return a < 0 ? Wrap(-int64_t{a}) : a; }

}  // namespace runtime
