// The viewer's few calls that differ between operating systems: the standard streams, the
// terminal and its colours, the command line and reading files by name. One implementation per
// platform (view_platform_posix.cpp, view_platform_windows.cpp), picked by the build.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The descriptor of standard input, on every platform.
inline constexpr int kStandardInputFd = 0;

// Sets the standard streams up for raw bytes: no line-end translation on Windows, in either
// direction. Call once, before any input or output.
void prepareStandardStreams();

// The program's arguments after its name, as UTF-8 (Windows hands them over as UTF-16). On
// Windows, whose shell expands no wildcards, an argument with "*" or "?" in its last name is
// replaced by the names it matches, in byte order (names beginning with "." only when the
// pattern does, as a POSIX shell has it); one that matches nothing stays as it is, so that
// the error names it.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// True when `argument` is this system's own way of asking a program for its help, besides
// --help and -h: "/?" on Windows; nothing on POSIX, where "/?" is a path.
bool isSystemHelpSwitch(const std::string& argument);

// Writes the UTF-8 `text` to standard output at once, nothing kept back in a buffer, and
// returns 0, or the errno of the failed write (EIO when the system names none). A Windows
// console gets it as UTF-16, whole, so no character is split across writes.
int writeStandardOutput(const std::string& text);

// The same for standard error, where a failure is not reported: there is nowhere to say so.
void writeStandardError(const std::string& text);

// Whether standard output is a terminal (a console on Windows).
bool standardOutputIsTerminal();

// Makes the terminal on standard output act on colour escapes where it can. Returns false when
// it cannot (a Windows console without virtual-terminal mode): then the output stays plain. A
// console mode changed for it is put back when the program ends.
bool enableColourEscapes();

// Opens the file at the UTF-8 `path` for reading raw bytes, not inherited by child processes.
// Returns the descriptor, or -1 with errno set: ENOENT for a missing file, EISDIR for a
// directory (on every platform), otherwise the system's reason.
int openForReading(const std::string& path);

// Reads up to `size` bytes; returns the count, 0 at the end, or -1 with errno set. An
// interrupted read is retried, never reported.
long readSome(int fd, char* buffer, std::size_t size);

// Closes a descriptor from openForReading.
void closeFile(int fd);
