#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tipview {

// Eight bytes of text looked at as one 64-bit word, for the loops that every byte of a source
// passes through: the first byte of the text is the lowest byte of the word.
inline constexpr bool kBlocksReadable = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kEachByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

inline std::uint64_t LoadBlock(const char* bytes) {
  std::uint64_t block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

inline std::uint64_t LoadBlock(const std::uint8_t* bytes) {
  return LoadBlock(reinterpret_cast<const char*>(bytes));
}

// Calls `look` with each block of eight of the `count` bytes at `bytes`, the last of them
// overlapping the one before where `count` is no multiple of eight; false where `count` is
// too short for a block.
template <typename Look>
bool ForEachBlock(const std::uint8_t* bytes, std::size_t count, Look look) {
  if (count < 8) return false;
  std::size_t at = 0;
  for (; at + 8 <= count; at += 8) look(LoadBlock(bytes + at));
  if (at < count) look(LoadBlock(bytes + count - 8));
  return true;
}

// The high bit of every byte of `block` that is `byte`, and of no other.
inline std::uint64_t BytesEqual(std::uint64_t block, char byte) {
  constexpr std::uint64_t kLow7 = ~kHighBits;
  const std::uint64_t v = block ^ (kEachByte * static_cast<unsigned char>(byte));
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// The byte at which a set high bit says something was found: 0 to 7.
inline std::size_t FirstByte(std::uint64_t high_bits) {
  return static_cast<std::size_t>(std::countr_zero(high_bits)) / 8;
}
inline std::size_t LastByte(std::uint64_t high_bits) {
  return static_cast<std::size_t>(63 - std::countl_zero(high_bits)) / 8;
}

}  // namespace tipview
