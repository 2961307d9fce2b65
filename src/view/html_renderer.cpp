/*
 * Builds one self-contained HTML page from decoded bulletins. renderHtmlPage() joins the section
 * titles, embeds the style sheet and has appendBulletin() write each section's lines, run by run.
 * Colours travel as class names: appendRun() derives them from the attribute bits, and
 * styleSheet() must define a rule for each name it can produce. Titles and run texts go through
 * escapeHtml() on their way into the page.
 */
#include "view/html_renderer.hpp"

namespace {

// The PC text palette, indexed by colour number.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

std::string styleSheet() {
  std::string css =
      "body{margin:1em;background:#000000;color:#AAAAAA}\n"
      "h2{margin:1em 0 0.5em;font:bold 1em monospace;color:#FFFFFF}\n"
      "pre.bulletin{width:80ch;margin:0 0 1em;padding:0;background:#000000;color:#AAAAAA;"
      "font-family:\"DejaVu Sans Mono\",\"Courier New\",monospace;line-height:1.2;"
      "white-space:pre-wrap;overflow-wrap:anywhere}\n";
  for (int colour = 0; colour < 16; ++colour) {
    css += ".f" + std::to_string(colour) + "{color:" + kPalette[colour] + "}\n";
  }
  // Only eight backgrounds: the attribute has three bits for them, its top bit being the blinking.
  for (int colour = 0; colour < 8; ++colour) {
    css += ".b" + std::to_string(colour) + "{background-color:" + kPalette[colour] + "}\n";
  }
  // The PC blinks the character and keeps its background.
  css +=
      ".k{animation:blink 1s step-end infinite}\n"
      "@keyframes blink{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
      ".pause{color:#000000;background-color:#AAAAAA}\n";
  return css;
}

void appendRun(std::string& out, const Run& run) {
  // Attribute 0x9E gives "f14 b1 k": the low four bits are 14, the next three are 1, and the top
  // bit is set.
  out += "<span class=\"f" + std::to_string(run.attribute & 0x0F) + " b" +
         std::to_string((run.attribute >> 4) & 7);
  if (run.attribute & 0x80) out += " k";
  out += "\">";
  out += escapeHtml(run.text);
  out += "</span>";
}

void appendBulletin(std::string& out, const std::vector<DisplayLine>& lines) {
  // A newline straight after <pre> is dropped by HTML parsers; this one stands for it, so a
  // bulletin's own first line survives even when it is empty.
  out += "<pre class=\"bulletin\">\n";
  for (const DisplayLine& line : lines) {
    if (line.pause) {
      out += "<span class=\"pause\">";
      out += kPausePrompt;
      out += "</span>";
    } else {
      for (const Run& run : line.runs) appendRun(out, run);
    }
    // The preformatted block relies on this newline to end the line, pause lines included.
    out += '\n';
  }
  out += "</pre>\n";
}

}  // namespace

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each input byte is looked at once, so the "&" of an entity just added is not escaped again.
  // Bytes of multi-byte UTF-8 characters take the default branch and stay whole.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string renderHtmlPage(const std::vector<HtmlSection>& sections) {
  std::string title;
  for (const HtmlSection& section : sections) {
    if (!title.empty()) title += ", ";
    title += section.title;
  }
  // Reached with no sections or with a single untitled one, so that the page still has a title.
  if (title.empty()) title = "Bulletin";

  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>" +
      escapeHtml(title) +
      "</title>\n"
      "<style>\n" +
      styleSheet() +
      "</style>\n"
      "</head>\n"
      "<body>\n";
  for (const HtmlSection& section : sections) {
    out += "<section>\n";
    // A lone section gets no heading; its title is already the page's.
    if (sections.size() > 1) out += "<h2>" + escapeHtml(section.title) + "</h2>\n";
    appendBulletin(out, section.lines);
    out += "</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}
