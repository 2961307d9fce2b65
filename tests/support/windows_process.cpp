/*
 * Starts a child process with chosen standard handles, directory and environment, waits for it,
 * and turns its CR LF output into LF lines. startWindowsProcess builds the command line and the
 * environment block from UTF-8 text and returns a process handle that the caller must close;
 * waitForWindowsProcess takes that handle and leaves it open. The standard handles passed in must
 * be inheritable, as those of openInheritable are, and stay the caller's to close.
 */
#include "support/windows_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

namespace {

// One argument quoted so that the C runtime's parser of the child gives it back unchanged:
// backslashes count only in front of a quote.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two stand for the backslash, the third escapes
    // the quote. Before other characters the count is unchanged.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes at the end now stand before the closing quote, so they are doubled to keep it from
  // being escaped.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The inherited environment with the changes, as the block CreateProcessW takes: NAME=VALUE
// strings, each ended by a NUL, the block by another. Names ignore case.
std::wstring environmentBlock(const WindowsLaunch& launch) {
  std::vector<std::wstring> entries;
  wchar_t* inherited = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; entry && *entry; entry += std::wcslen(entry) + 1) {
    entries.emplace_back(entry);
  }
  if (inherited) ::FreeEnvironmentStringsW(inherited);
  for (const auto& [name, value] : launch.environment) {
    // With the equals sign in the prefix, a change to PATH leaves PATHEXT alone.
    const std::wstring prefix = upper(wideFromUtf8(name) + L"=");
    std::erase_if(entries, [&](const std::wstring& e) {
      return upper(e.substr(0, prefix.size())) == prefix;
    });
    // A change without a value removes the variable: its entry was erased above and none is added.
    if (value) entries.push_back(wideFromUtf8(name + "=" + *value));
  }
  // Windows expects the block sorted by name without regard to case.
  std::sort(entries.begin(), entries.end(),
            [](const std::wstring& a, const std::wstring& b) { return upper(a) < upper(b); });
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

std::string linesOfWindowsOutput(const std::string& bytes, const char* stream) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before an LF is dropped; any other CR stays in the text.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    // "a\r\nb\n" fails the test at byte 4, yet the conversion goes on and returns "a\nb\n".
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      ADD_FAILURE() << stream << " ends a line in LF alone at byte " << i << ":\n" << bytes;
    }
    lines += bytes[i];
  }
  return lines;
}

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call only measures. The size is passed explicitly, so no terminating NUL is counted.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

HANDLE openInheritable(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // Full sharing lets others read or delete the file while a handle is open. Writing empties an
  // existing file; reading needs one to exist.
  return ::CreateFileW(wideFromUtf8(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE startWindowsProcess(const WindowsLaunch& launch) {
  // CreateProcessW may write into its command line, so this must be a modifiable buffer.
  std::wstring commandLine;
  for (const std::string& argument : launch.argv) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += quoted(wideFromUtf8(argument));
  }
  std::wstring environment = environmentBlock(launch);
  // Without an input handle the child reads from the NUL device, which is at its end at once.
  const HANDLE input =
      launch.input != INVALID_HANDLE_VALUE ? launch.input : openInheritable("NUL", false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = launch.output;
  startup.hStdError = launch.error;
  PROCESS_INFORMATION process{};
  const std::wstring directory = wideFromUtf8(launch.directory);
  // A program named without a directory is looked up on the PATH, which CreateProcessW does
  // only when it takes the program from the command line.
  const std::wstring program = wideFromUtf8(launch.argv[0]);
  const bool searched = program.find_first_of(L"\\/:") == std::wstring::npos;
  const bool started =
      ::CreateProcessW(searched ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr,
                       TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                       directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // Only a NUL handle opened here is closed.
  if (input != launch.input) ::CloseHandle(input);
  if (!started) return nullptr;
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

int waitForWindowsProcess(HANDLE process, DWORD milliseconds) {
  // A timeout gives -1 and leaves the process running, so the caller can wait again or terminate
  // it.
  if (::WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return -1;
  return static_cast<int>(code);
}
