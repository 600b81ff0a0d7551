#!/usr/bin/env python3
"""Every public name of every installed header is in the reference: the
functions, types, constants, variables, enumerators and macros that the
headers under include/bumvga/ declare (but the stand-in's internals in
namespace pc_detail, and the DOS kit's own standard headers, whose names
are the standard library's) must each be a name of Doxygen's XML index.

  check_reference.py INCLUDE_BUMVGA_DIR REFERENCE_XML_DIR

Prints each missing name with its header and exits 1, or says how many
names of how many headers it found."""
import os
import re
import sys
import xml.etree.ElementTree as ET

TYPE = r"(?:const\s+)?(?:unsigned\s+)?[A-Za-z_][\w:]*(?:<[^;(){}]*>)?[\s*&]+"
PATTERNS = [
    # functions (declarations and inline definitions), at any nesting of
    # namespace or class: return type, name, "("
    re.compile(r"^\s*(?:\[\[\w+\]\]\s*)?(?:(?:inline|static|constexpr|extern)\s+)*" + TYPE + r"(?P<name>[A-Za-z_]\w*)\s*\(", re.M),
    re.compile(r"^\s*(?:struct|class|union)\s+(?P<name>[A-Za-z_]\w*)\s*[{:;]", re.M),
    re.compile(r"^\s*enum(?:\s+class)?\s+(?P<name>[A-Za-z_]\w*)", re.M),
    re.compile(r"^\s*using\s+(?P<name>[A-Za-z_]\w*)\s*=", re.M),
    re.compile(r"^\s*typedef\s[^;]*?\b(?P<name>[A-Za-z_]\w*)\s*;", re.M),
    # constants and variables at file scope
    re.compile(r"^(?:inline\s+)?(?:constexpr|extern)\s+(?:const\s+)?" + TYPE + r"(?P<name>[A-Za-z_]\w*)\s*(?:=|\[|;)", re.M),
    re.compile(r"^#define\s+(?P<name>[A-Za-z_]\w*)", re.M),
    # pointers to functions: extern bool (*name)(...)
    re.compile(r"^(?:extern\s+)?" + TYPE + r"\(\s*\*\s*(?P<name>[A-Za-z_]\w*)\s*\)\s*\(", re.M),
]
ENUM_BODY = re.compile(r"enum(?:\s+class)?\s+\w+\s*(?::\s*\w+\s*)?\{(?P<body>[^}]*)\}", re.S)
NOT_NAMES = {"if", "for", "while", "switch", "return", "sizeof", "operator", "static_assert",
             "bool", "char", "int", "void", "unsigned", "long", "short", "const", "extern"}


def hidden_removed(text):
    """The text without namespace pc_detail's body, comments and strings."""
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\])*"', '""', text)
    out, depth, hide_at = [], 0, None
    i = 0
    while i < len(text):
        m = re.match(r"namespace\s+(pc_detail|bumvga_internal)\s*\{", text[i:])
        if hide_at is None and m:
            hide_at = depth
            depth += 1
            i += m.end()
            continue
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if hide_at is not None and depth == hide_at:
                hide_at = None
                i += 1
                continue
        if hide_at is None:
            out.append(c)
        i += 1
    return "".join(out)


def function_bodies_removed(text):
    """Only what lies outside braces of functions: a body's own statements
    declare nothing public. Braces of structs, enums and namespaces stay."""
    out, stack = [], []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            before = text[max(0, i - 200):i]
            keep = bool(re.search(r"(?:struct|class|union|enum(?:\s+class)?|namespace)\s*\w*\s*(?::[^;{]*)?$", before.rstrip())) \
                or re.search(r"=\s*$", before) is not None
            stack.append(keep and (not stack or stack[-1]))
            if not stack or all(stack):
                out.append(c)
        elif c == "}":
            inside = all(stack)
            if stack:
                stack.pop()
            if inside or all(stack):
                out.append(c)
        elif all(stack):
            out.append(c)
        i += 1
    return "".join(out)


def public_names(path):
    text = function_bodies_removed(hidden_removed(open(path, encoding="utf-8").read()))
    names = set()
    for pattern in PATTERNS:
        for m in pattern.finditer(text):
            names.add(m.group("name"))
    for m in ENUM_BODY.finditer(text):
        for item in m.group("body").split(","):
            item = item.strip()
            if item:
                names.add(re.match(r"[A-Za-z_]\w*", item).group(0))
    guards = set(re.findall(r"^#ifndef\s+(\w+)\s*\n#define\s+\1\s*$", text, re.M))
    return {n for n in names if n not in NOT_NAMES and n not in guards and not n.startswith("__")}


def reference_names(xml_dir):
    root = ET.parse(os.path.join(xml_dir, "index.xml")).getroot()
    names = set()
    for element in root.iter("name"):
        text = (element.text or "").strip()
        names.add(text.split("::")[-1])
    return names


def main():
    include, xml_dir = sys.argv[1], sys.argv[2]
    known = reference_names(xml_dir)
    missing, headers, count = [], 0, 0
    for folder, dirs, files in os.walk(include):
        rel = os.path.relpath(folder, include)
        if rel.startswith(os.path.join("platform", "dos", "include")):
            continue
        for f in sorted(files):
            if not f.endswith(".h"):
                continue
            headers += 1
            path = os.path.join(folder, f)
            for name in sorted(public_names(path)):
                count += 1
                if name not in known:
                    missing.append("%s: %s" % (os.path.relpath(path, include), name))
    if headers == 0:
        sys.exit("no headers under %s" % include)
    if missing:
        print("not in the reference:\n  " + "\n  ".join(missing))
        return 1
    print("reference: all %d public names of %d headers" % (count, headers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
