// novlst-view: shows bulletins as the host shows them to a caller, on a terminal, as plain
// text or as an HTML page. See novlst-view(1).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "view/bulletin_decoder.hpp"
#include "view/colour_choice.hpp"
#include "view/file_bytes.hpp"
#include "view/html_renderer.hpp"
#include "view/text_renderer.hpp"
#include "view/view_command_line.hpp"
#include "view/view_platform.hpp"

namespace {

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

// Sends text on at once, so the files shown so far stand in front of a later error line.
// Keeps the errno of the first failed write in `writeError`; later text is dropped.
void emit(const std::string& text, int& writeError) {
  if (writeError != 0) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    writeError = errno != 0 ? errno : EIO;
  }
}

}  // namespace

int main(int argc, char** argv) {
  prepareStandardStreams();
  const ViewRequest request = parseViewArguments(commandLineArguments(argc, argv));
  switch (request.action) {
    case ViewRequest::Action::kHelp:
      std::fputs(viewUsageText(), stdout);
      return 0;
    case ViewRequest::Action::kVersion:
      std::printf("%s\n", viewVersionText());
      return 0;
    case ViewRequest::Action::kUsageError:
      std::fprintf(stderr, "novlst-view: %s (try novlst-view --help)\n", request.error.c_str());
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
      std::fflush(stdout);
      std::fprintf(stderr, "novlst-view: cannot read %s: %s\n", displayName(path).c_str(),
                   std::strerror(error));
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
    std::fprintf(stderr, "novlst-view: cannot write standard output: %s\n",
                 std::strerror(writeError));
    return 1;
  }
  return status;
}
