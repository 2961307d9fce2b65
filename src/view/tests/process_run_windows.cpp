#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include "process_run.hpp"
#include "support/temp_dir.hpp"

namespace {

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

// One argument quoted so the C runtime's parser of the child gives it back unchanged:
// backslashes count only in front of a quote.
std::wstring quoted(const std::wstring& argument) {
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
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The inherited environment with the setup's changes, as the block CreateProcessW takes:
// NAME=VALUE strings, each ended by a NUL, the block by another. Names ignore case.
std::wstring environmentBlock(const ProcessSetup& setup) {
  std::vector<std::wstring> entries;
  wchar_t* inherited = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; entry && *entry; entry += std::wcslen(entry) + 1) {
    entries.emplace_back(entry);
  }
  if (inherited) ::FreeEnvironmentStringsW(inherited);
  for (const auto& [name, value] : setup.environment) {
    const std::wstring prefix = upper(wideFromUtf8(name) + L"=");
    std::erase_if(entries, [&](const std::wstring& e) {
      return upper(e.substr(0, prefix.size())) == prefix;
    });
    if (value) entries.push_back(wideFromUtf8(name + "=" + *value));
  }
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

HANDLE openInherited(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(wideFromUtf8(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessSetup& setup) {
  if (setup.terminal) throw std::logic_error(noTerminalReason());
  const std::string inputPath = ".process-input";
  const std::string outPath = ".process-out";
  const std::string errPath = ".process-err";
  writeFile(inputPath, setup.input);

  std::wstring commandLine;
  for (const std::string& argument : argv) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += quoted(wideFromUtf8(argument));
  }
  std::wstring environment = environmentBlock(setup);

  const HANDLE in = openInherited(inputPath, false);
  const HANDLE out = openInherited(setup.outputPath.empty() ? outPath : setup.outputPath, true);
  const HANDLE err = openInherited(errPath, true);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const bool started =
      in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      ::CreateProcessW(wideFromUtf8(argv[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
  for (const HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!started) throw std::runtime_error("cannot run " + argv[0]);

  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  ProcessResult result;
  result.status = static_cast<int>(code);
  if (setup.outputPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  for (const std::string& path : {inputPath, outPath, errPath}) {
    ::DeleteFileW(wideFromUtf8(path).c_str());
  }
  return result;
}

const char* noTerminalReason() {
  return "a Windows console redraws what a program writes, so the bytes a terminal receives "
         "cannot be compared there";
}

const char* fullDevice() { return nullptr; }

const char* noPythonReason() {
  return "the page checker is a python3 script of the build host, which a Windows test does "
         "not start";
}
