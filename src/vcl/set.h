/*
 * Packs a set of enumerators into one 64-bit word, so union, difference and intersection are
 * single bit operations that also work in constant expressions.
 */
#pragma once
// Option sets over enumerations (`[csLoading, csDestroying]`): one bit per member, in the
// enumeration's order, up to 64 members.
#include <cstdint>
#include <initializer_list>

namespace zelko::vcl {

template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Bits |= Bit(m);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.Bits = bits;
    return s;
  }

  constexpr bool Has(E m) const { return (Bits & Bit(m)) != 0; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr uint64_t ToBits() const { return Bits; }

  constexpr TSet& operator+=(TSet other) {
    Bits |= other.Bits;
    return *this;
  }
  constexpr TSet& operator-=(TSet other) {
    // Masking with the complement leaves members that were not in the set without effect.
    Bits &= ~other.Bits;
    return *this;
  }
  constexpr TSet& operator+=(E m) { return *this += TSet{m}; }
  constexpr TSet& operator-=(E m) { return *this -= TSet{m}; }
  friend constexpr TSet operator+(TSet a, TSet b) { return a += b; }
  friend constexpr TSet operator-(TSet a, TSet b) { return a -= b; }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.Bits & b.Bits); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

 private:
  // The enumerator's value is its bit position: value 2 gives 4. Values must lie in 0 to 63, since
  // a wider shift is undefined, and the 1 must be 64 bits wide to reach the upper half.
  static constexpr uint64_t Bit(E m) { return uint64_t{1} << static_cast<unsigned>(m); }
  uint64_t Bits = 0;
};

}  // namespace zelko::vcl
