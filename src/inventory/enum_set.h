#pragma once
// A small set of enumeration members held as a bit mask: member n is bit n. Members outside the
// enumeration's range cannot enter the set, so stray high bits from a caller's mask have no effect.
#include <cstdint>
#include <initializer_list>

namespace inventory {

template <typename E, typename Bits, unsigned Count>
class EnumSet {
    static_assert(Count > 0 && Count <= sizeof(Bits) * 8);

  public:
    using Member = E;
    static constexpr unsigned kCount = Count;
    static constexpr Bits kValidMask = static_cast<Bits>((std::uint64_t{1} << Count) - 1);

    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> members) {
        for (E m : members) {
            Add(m);
        }
    }
    static constexpr EnumSet FromMask(Bits mask) {
        EnumSet s;
        s.mask_ = static_cast<Bits>(mask & kValidMask);
        return s;
    }
    static constexpr EnumSet All() { return FromMask(kValidMask); }

    constexpr Bits Mask() const { return mask_; }
    constexpr bool Empty() const { return mask_ == 0; }
    constexpr bool Contains(E member) const {
        const auto n = static_cast<unsigned>(member);
        return n < Count && ((mask_ >> n) & 1u) != 0;
    }
    constexpr EnumSet& Add(E member) {
        const auto n = static_cast<unsigned>(member);
        if (n < Count) {
            mask_ = static_cast<Bits>(mask_ | (Bits{1} << n));
        }
        return *this;
    }
    constexpr EnumSet& Remove(E member) {
        const auto n = static_cast<unsigned>(member);
        if (n < Count) {
            mask_ = static_cast<Bits>(mask_ & ~(Bits{1} << n));
        }
        return *this;
    }
    friend constexpr EnumSet operator|(EnumSet a, EnumSet b) {
        return FromMask(static_cast<Bits>(a.mask_ | b.mask_));
    }
    friend constexpr EnumSet operator&(EnumSet a, EnumSet b) {
        return FromMask(static_cast<Bits>(a.mask_ & b.mask_));
    }
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

  private:
    Bits mask_ = 0;
};

}  // namespace inventory
