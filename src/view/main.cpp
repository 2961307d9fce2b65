// novlst-view: shows bulletins as the host shows them to a caller, on a terminal, as plain
// text or as an HTML page. See novlst-view(1).
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/name_pattern.hpp"
#include "platform/platform.hpp"
#include "view/bulletin_decoder.hpp"
#include "view/colour_choice.hpp"
#include "view/file_bytes.hpp"
#include "view/html_renderer.hpp"
#include "view/text_renderer.hpp"
#include "view/view_command_line.hpp"

namespace {

// Writes `text` to standard output at once, nothing kept back; gives 0 or the system's code.
int writeStandardOutput(const std::string& text) {
  return platform::writeAll(platform::standardOutput(), text);
}

// The same for standard error, where a failure is not reported: there is nowhere to say so.
void writeStandardError(const std::string& text) {
  platform::writeAll(platform::standardError(), text);
}

// A file name fit to be shown: standard input by that name, control characters as "?" so a
// strange name cannot steer the terminal.
std::string displayName(const std::string& path) {
  if (path == "-") return "standard input";
  std::string name = path;
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return name;
}

// The part of a path after its last directory separator, where wildcards are expanded.
std::string lastName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Sends text on at once, so the files shown so far stand in front of a later error line.
// Keeps the errno of the first failed write in `writeError`; later text is dropped.
void emit(const std::string& text, int& writeError) {
  if (writeError != 0) return;
  writeError = writeStandardOutput(text);
}

}  // namespace

int main(int argc, char** argv) {
  const ViewRequest request = parseViewArguments(platform::expandedArguments(argc, argv));
  switch (request.action) {
    case ViewRequest::Action::kHelp:
      writeStandardOutput(viewUsageText());
      return 0;
    case ViewRequest::Action::kVersion:
      writeStandardOutput(std::string(viewVersionText()) + "\n");
      return 0;
    case ViewRequest::Action::kUsageError:
      writeStandardError("novlst-view: " + request.error + " (try novlst-view --help)\n");
      return 2;
    case ViewRequest::Action::kShow:
      break;
  }

  const bool colours = !request.html && coloursWantedOnStandardOutput();
  // With several files the terminal output names each one first, as head(1) does.
  const bool headers = request.files.size() > 1;
  std::vector<HtmlSection> sections;
  int status = 0;
  int writeError = 0;
  bool first = true;
  for (const std::string& path : request.files) {
    std::string bytes;
    if (const int error = readFileBytes(path, bytes)) {
      if (platform::expandsNamePatterns() && isNamePattern(lastName(path))) {
        writeStandardError("novlst-view: no file matches " + displayName(path) + "\n");
      } else {
        writeStandardError("novlst-view: cannot read " + displayName(path) + ": " +
                           std::strerror(error) + "\n");
      }
      status = 1;
      continue;
    }
    std::vector<DisplayLine> lines = decodeBulletin(bytes);
    if (request.html) {
      sections.push_back({displayName(path), std::move(lines)});
      continue;
    }
    std::string text;
    if (headers) text = std::string(first ? "" : "\n") + "==> " + displayName(path) + " <==\n";
    text += renderText(lines, colours);
    emit(text, writeError);
    first = false;
  }
  if (request.html) emit(renderHtmlPage(sections), writeError);

  if (writeError != 0) {
    writeStandardError(std::string("novlst-view: cannot write standard output: ") +
                       std::strerror(writeError) + "\n");
    return 1;
  }
  return status;
}
