#include "text/short_text.hpp"

#include <algorithm>
#include <cstring>

ShortText& ShortText::assign(std::string_view text) {
  // The source may alias our own characters (t = t.view().substr(...)): memmove copes. An
  // empty view may hold no pointer at all, which memmove may not be given.
  const std::size_t n = std::min(text.size(), kMaxLength);
  if (n > 0) std::memmove(chars_, text.data(), n);
  length_ = static_cast<std::uint8_t>(n);
  return *this;
}

ShortText& ShortText::append(std::string_view text) {
  const std::size_t n = std::min(text.size(), kMaxLength - length_);
  if (n > 0) std::memmove(chars_ + length_, text.data(), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
  return *this;
}

ShortText& ShortText::append(char c) {
  if (length_ < kMaxLength) chars_[length_++] = c;
  return *this;
}

ShortText& ShortText::appendRepeated(char c, std::size_t count) {
  const std::size_t n = std::min(count, kMaxLength - length_);
  std::memset(chars_ + length_, c, n);
  length_ = static_cast<std::uint8_t>(length_ + n);
  return *this;
}
