// Rendering of decoded bulletins as one standalone HTML page: the 16-colour PC palette, each
// bulletin in an 80-column monospace block, blinking as a CSS animation. The page is UTF-8,
// needs no other file and holds every character of the text escaped.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_decoder.hpp"

struct HtmlSection {
  std::string title;  // the file's name, as UTF-8 text
  std::vector<DisplayLine> lines;
};

// The page: a <section> per bulletin, in order, each with a heading of its title when there
// is more than one; the page title is the section titles joined by ", ". Every run is a
// <span> with classes for its foreground (f0-f15), background (b0-b7) and blinking (k); a
// pause line is a <span class="pause"> holding the prompt.
std::string renderHtmlPage(const std::vector<HtmlSection>& sections);

// `text` with &, <, > and " written as character references.
std::string escapeHtml(const std::string& text);
