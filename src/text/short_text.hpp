// ShortText: the program's one text type, 0 to 255 single-byte characters.
// Every way of giving it characters (construction, assignment, append) cuts the result at
// 255 characters silently, so no caller can produce a longer text. Bytes compare as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ShortText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ShortText() = default;
  ShortText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  ShortText(const char* text) : ShortText(std::string_view(text)) {}

  ShortText& operator=(std::string_view text) { return assign(text); }
  ShortText& operator=(const char* text) { return assign(std::string_view(text)); }

  ShortText& assign(std::string_view text);
  ShortText& append(std::string_view text);
  ShortText& append(char c);
  ShortText& operator+=(std::string_view text) { return append(text); }
  ShortText& operator+=(const ShortText& text) { return append(text.view()); }
  ShortText& operator+=(const char* text) { return append(std::string_view(text)); }
  ShortText& operator+=(char c) { return append(c); }
  // Appends `count` copies of `c`, cut at 255 like any append.
  ShortText& appendRepeated(char c, std::size_t count);

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  // Character at 0-based `index`; `index` must be below size().
  char operator[](std::size_t index) const { return chars_[index]; }
  const char* data() const { return chars_; }
  std::string_view view() const { return {chars_, length_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortText& a, const char* b) { return a.view() == b; }

 private:
  std::uint8_t length_ = 0;
  char chars_[kMaxLength];
};

inline ShortText operator+(ShortText a, std::string_view b) { return a.append(b); }
inline ShortText operator+(ShortText a, const ShortText& b) { return a.append(b.view()); }
inline ShortText operator+(ShortText a, const char* b) { return a.append(std::string_view(b)); }
inline ShortText operator+(ShortText a, char c) { return a.append(c); }
