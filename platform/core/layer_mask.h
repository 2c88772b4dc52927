/*
 * Bit n stands for layer n, and with and without return a changed copy, so masks can be built by
 * chaining.
 */
#pragma once
// A set of physics layers (0 to 31) as a bit mask.

#include <cstdint>

namespace mf {

struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    static constexpr LayerMask all() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask none() { return {0}; }
    // The & 31 wraps the index to keep the shift defined, so layer 33 selects bit 1.
    static constexpr LayerMask only(int layer) { return {1u << (layer & 31)}; }
    constexpr bool contains(int layer) const { return (bits >> (layer & 31)) & 1u; }
    constexpr LayerMask without(int layer) const { return {bits & ~(1u << (layer & 31))}; }
    constexpr LayerMask with(int layer) const { return {bits | (1u << (layer & 31))}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

} // namespace mf
