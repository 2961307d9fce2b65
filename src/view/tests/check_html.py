#!/usr/bin/env python3
"""Checks a page written by novlst-view --html and prints what it shows.

Usage: check_html.py PAGE

The page must be well-formed: a doctype, one html element holding head (with a UTF-8 charset
and a title) and body, every element closed in order, no stray markup characters in text,
character references only of the kinds the viewer writes, and every class it uses defined in
its style sheet. Problems go to standard error, one a line, and the exit status is 1.

On success standard output holds the page title and, for each section, its heading and its
lines as the browser shows them: each run of text behind "[FOREGROUND on BACKGROUND]" (and
" blink" when it blinks), with the colours resolved through the page's own style sheet.
"""

import re
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "hr", "img", "link", "input"}
REFERENCES = {"amp": "&", "lt": "<", "gt": ">", "quot": '"'}


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.errors = []
        self.stack = []
        self.doctype = False
        self.charset = None
        self.title = ""
        self.css = ""
        self.sections = []  # [heading, [(character, classes)]]
        self.span = None
        self.pre_start = False

    def fail(self, message):
        line, column = self.getpos()
        self.errors.append(f"{line}:{column}: {message}")

    def path(self):
        return "/".join(self.stack)

    def handle_decl(self, decl):
        if decl.lower() != "doctype html" or self.stack or self.doctype:
            self.fail(f"unexpected declaration {decl!r}")
        self.doctype = True

    def handle_starttag(self, tag, attrs):
        if not self.doctype:
            self.fail("no doctype before the first element")
        allowed = {
            "html": "",
            "head": "html",
            "body": "html",
            "meta": "html/head",
            "title": "html/head",
            "style": "html/head",
            "section": "html/body",
            "h2": "html/body/section",
            "pre": "html/body/section",
            "span": "html/body/section/pre",
        }
        if tag not in allowed or self.path() != allowed[tag]:
            self.fail(f"<{tag}> inside {self.path() or 'the document'}")
        attributes = dict(attrs)
        if tag == "meta":
            self.charset = attributes.get("charset")
        if tag == "section":
            self.sections.append(["", []])
        if tag == "pre":
            self.pre_start = True
        if tag == "span":
            self.span = tuple((attributes.get("class") or "").split())
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.fail(f"self-closing <{tag}/>")

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.fail(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
            return
        self.stack.pop()
        if tag == "span":
            self.span = None

    def text(self, data):
        where = self.stack[-1] if self.stack else ""
        if where == "style":
            self.css += data
            return
        if where == "title":
            self.title += data
        elif where == "h2":
            self.sections[-1][0] += data
        elif where in ("pre", "span"):
            if self.pre_start and data.startswith("\n"):
                data = data[1:]  # browsers drop a newline straight after <pre>
            self.pre_start = False
            self.sections[-1][1].extend((c, self.span) for c in data)
        elif data.strip():
            self.fail(f"text {data.strip()[:20]!r} inside {self.path() or 'the document'}")

    def handle_data(self, data):
        if self.stack and self.stack[-1] == "style":
            self.text(data)  # style sheet text is raw, not markup
            return
        for bad in "<>&":
            if bad in data:
                self.fail(f"unescaped {bad!r} in text")
        self.text(data)

    def handle_entityref(self, name):
        if name not in REFERENCES:
            self.fail(f"unknown reference &{name};")
        self.text(REFERENCES.get(name, "?"))

    def handle_charref(self, name):
        self.text(chr(int(name[1:], 16) if name[:1] in "xX" else int(name)))

    def handle_comment(self, data):
        pass


def style_rules(css):
    rules = {}
    for selector, body in re.findall(r"([^{}]+)\{([^{}]*)\}", css):
        properties = {}
        for declaration in body.split(";"):
            if ":" in declaration:
                name, value = declaration.split(":", 1)
                properties[name.strip()] = value.strip()
        rules[selector.strip()] = properties
    return rules


def main():
    with open(sys.argv[1], encoding="utf-8") as page_file:
        source = page_file.read()
    page = Page()
    page.feed(source)
    page.close()
    if page.stack:
        page.fail("unclosed " + page.path())
    if (page.charset or "").lower() != "utf-8":
        page.fail("no UTF-8 charset")
    if not page.title:
        page.fail("no title")

    rules = style_rules(page.css)
    block = rules.get("pre.bulletin", {})
    default = (block.get("color"), block.get("background"))

    def look(classes):
        foreground, background = default
        blink = False
        for name in classes or ():
            rule = rules.get("." + name)
            if rule is None:
                page.fail(f"class {name!r} has no rule")
                continue
            foreground = rule.get("color", foreground)
            background = rule.get("background-color", background)
            blink = blink or "animation" in rule
        return f"[{foreground} on {background}{' blink' if blink else ''}]"

    output = [f"title: {page.title}"]
    for heading, characters in page.sections:
        output.append(f"section: {heading}")
        text = "".join(c for c, _ in characters)
        if text and not text.endswith("\n"):
            page.fail("last line of a section without its line end")
        line, last = "", None
        for character, classes in characters:
            if character == "\n":
                output.append("line: " + line)
                line, last = "", None
                continue
            shown = look(classes)
            if shown != last:
                line += shown
                last = shown
            line += character
    if page.errors:
        for error in page.errors:
            print(error, file=sys.stderr)
        return 1
    print("\n".join(output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
