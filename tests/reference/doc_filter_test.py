#!/usr/bin/env python3
"""The reference's input filter: which declaration each plain comment of a
header documents once it is turned into Doxygen's."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "reference"))
import doc_filter  # noqa: E402


def docs_of(header):
    """Each declared line of the filtered header with the doc text it gets."""
    out = doc_filter.filtered(("#pragma once\n" + header).split("\n"))[1:]
    got, pending = [], []
    for line in out:
        s = line.strip()
        if s.startswith("/// "):
            pending.append(s[4:])
        elif s and not s.startswith(("//", "/**", "*", "}")):
            code, _, trailing = s.partition("///< ")
            got.append((code.strip(), " ".join(pending + ([trailing] if trailing else []))))
            pending = []
    return got


class Filter(unittest.TestCase):
    def test_several_names_each_take_the_comment(self):
        cases = [
            ("int16_t x, y;  // pixel 0",
             [("int16_t x;", "pixel 0"), ("int16_t y;", "pixel 0")]),
            ("// The edges.\nint16_t left, top;",
             [("int16_t left;", "The edges."), ("int16_t top;", "The edges.")]),
            ("constexpr int A = 0, B = 1;  // axes",
             [("constexpr int A = 0;", "axes"), ("constexpr int B = 1;", "axes")]),
            ("uint16_t low[4], high[4];  // limits",
             [("uint16_t low[4];", "limits"), ("uint16_t high[4];", "limits")]),
            # An initialiser with commas is one declaration.
            ("// Null.\nconstexpr FarPtr FAR_NULL = {0, 0};",
             [("constexpr FarPtr FAR_NULL = {0, 0};", "Null.")]),
        ]
        for header, want in cases:
            with self.subTest(header=header):
                self.assertEqual(docs_of(header), want)

    def test_a_records_comment_is_not_its_fields(self):
        header = ("// A point.\nstruct P {\n    int16_t x;\n    int16_t y;  // row\n};\n"
                  "P p_make();\n\nvoid other();")
        self.assertEqual(docs_of(header), [
            ("struct P {", "A point."),
            ("int16_t x;", ""),
            ("int16_t y;", "row"),
            ("P p_make();", "A point."),  # the record's group goes on after it
            ("void other();", ""),       # a blank line ends it
        ])

    def test_an_inline_functions_comment_stays_out_of_its_body(self):
        header = "// Twice v.\ninline int twice(int v) {\n    int w = v;\n    return w + w;\n}"
        self.assertEqual(docs_of(header), [("inline int twice(int v) {", "Twice v."),
                                           ("int w = v;", ""), ("return w + w;", "")])

    def test_a_macro_takes_the_comment_above_it(self):
        self.assertEqual(docs_of("// The major version.\n#define V_MAJOR 1"),
                         [("#define V_MAJOR 1", "The major version.")])
        self.assertEqual(docs_of("#include <cstdint>\n// A heading.\n\nint a;"), [("#include <cstdint>", ""),
                                                                                    ("int a;", "")])


if __name__ == "__main__":
    unittest.main()
