#!/usr/bin/env python3
"""Doxygen's input filter for the public headers: their plain // comments
become the reference's text, so that the headers stay as they are written.

- The comment at the top of a header (before #pragma once) is the file's,
  with the line that includes it as the kit installs it.
- A comment directly above a declaration documents it; the declarations
  that follow it without a blank line or a comment of their own share it
  (a group: "scr_unchain" and "scr_chain" under one comment). A comment
  above a record or an enumeration is not its fields': it documents the
  record and the declarations that follow the record's end.
  A macro takes the comment directly above it, as a declaration does.
- A comment after a declaration on its line documents that declaration.
- A comment followed by a blank line (a section's heading) documents
  nothing.
- A declaration of several names ("int16_t x, y;") is read as one
  declaration for each name, each with the declaration's comment.

  doc_filter.py HEADER   (the filtered text on standard output)"""
import os
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
NAME = r"[A-Za-z_]\w*(?:\[[^\]]*\])?(?:\s*=\s*[^,;{}()\"/]+)?"
SEVERAL = re.compile(r"^(?P<indent>\s*)(?P<type>(?:(?:constexpr|const|static)\s+)*[A-Za-z_][\w:]*\s+)"
                     r"(?P<names>%s(?:\s*,\s*%s)+)\s*;\s*(?:$|//)" % (NAME, NAME))
TRAILING = re.compile(r"^(?P<code>[^\"/]*?\S.*?;|[^\"/]*?\S.*?\{|[^\"/]*?\S.*?,)\s*//(?!/)\s?(?P<text>.*)$")


def filtered(lines, include_line=None):
    out = []
    i = 0
    n = len(lines)
    # The file's own comment.
    head = []
    while i < n and COMMENT.match(lines[i]):
        head.append(COMMENT.match(lines[i]).group(2))
        i += 1
    if head or include_line:
        out.append("/** @file")
        out.extend(" * " + escaped(t) if t else " *" for t in head)
        if include_line:
            out.extend([" *", " * Included as `%s`." % include_line])
        out.append(" */")
    group = None  # the doc of the run of declarations being read
    held = None  # a record's doc and indent, while its fields are read
    prev_ended = True  # the last code line ended a declaration
    while i < n:
        line = lines[i]
        m = COMMENT.match(line)
        if m:
            block = []
            indent = m.group(1)
            while i < n and COMMENT.match(lines[i]):
                block.append(COMMENT.match(lines[i]).group(2))
                i += 1
            follows_code = (i < n and lines[i].strip() != ""
                            and (not lines[i].lstrip().startswith("#")
                                 or lines[i].lstrip().startswith("#define")))
            if follows_code and not all(set(t) <= set("-= ") for t in block):
                group = block
                out.extend(indent + "/// " + escaped(t) for t in block)
                prev_ended = False
                out.extend(documented(lines[i], block))
                prev_ended = ends(lines[i])
                if lines[i].split("//")[0].rstrip().endswith("{"):
                    # A record's comment is not its fields': it is held
                    # for the declarations after the record's end.
                    held, group = (group, indent), None
                i += 1
            else:
                out.extend(indent + "// " + t for t in block)
                group = None
            continue
        if held and line.startswith(held[1] + "}"):
            group, held = held[0], None
        if line.strip() == "":
            group = None
            held = None
            prev_ended = True
            out.append(line)
            i += 1
            continue
        t = TRAILING.match(line)
        if t:
            out.extend(documented(line, None))
        elif group and prev_ended and not line.lstrip().startswith(("}", "#", "{")):
            indent = re.match(r"^\s*", line).group(0)
            out.extend(indent + "/// " + escaped(g) for g in group)
            out.extend(documented(line, group))
        else:
            out.append(line)
        prev_ended = ends(line)
        i += 1
    return out


def documented(line, above):
    """The line as Doxygen reads it, its comment above (already written
    before it) and its trailing comment given to every name it declares."""
    several = SEVERAL.match(line)
    if not several:
        return [trailing(line) if TRAILING.match(line) else line]
    t = TRAILING.match(line)
    indent = several.group("indent")
    out = []
    for k, name in enumerate(several.group("names").split(",")):
        if k and above:
            out.extend(indent + "/// " + escaped(g) for g in above)
        decl = "%s%s%s;" % (indent, several.group("type"), name.strip())
        out.append(decl + ("  ///< " + escaped(t.group("text")) if t else ""))
    return out


def escaped(text):
    """A comment's text with < and > outside `code` kept from Doxygen's HTML."""
    parts = text.split("`")
    for k in range(0, len(parts), 2):
        parts[k] = parts[k].replace("<", "\\<").replace(">", "\\>")
    return "`".join(parts)


def ends(line):
    code = line.split("//")[0].rstrip()
    return code.endswith((";", "}", "{")) or code.startswith("#")


def trailing(line):
    t = TRAILING.match(line)
    return "%s  ///< %s" % (t.group("code"), escaped(t.group("text")))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    # The header's include line, from where the kit puts it.
    path = sys.argv[1].replace(os.sep, "/")
    at = path.rfind("/include/bumvga/")
    include_line = "#include <%s>" % path[at + len("/include/"):] if at >= 0 else None
    sys.stdout.write("\n".join(filtered(lines, include_line)))


if __name__ == "__main__":
    main()
