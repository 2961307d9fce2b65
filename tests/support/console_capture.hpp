// Test helper: the console's lines caught, not shown, for the life of the object.
#pragma once

#include <string>

#include "files/console.hpp"

class ConsoleCapture {
 public:
  ConsoleCapture() { console::captureInto(&text_); }
  ~ConsoleCapture() { console::captureInto(nullptr); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // What the console was given so far.
  const std::string& text() const { return text_; }
  // The same, handed over: the next call gives only what comes after.
  std::string take() {
    std::string taken;
    taken.swap(text_);
    return taken;
  }

 private:
  std::string text_;
};
