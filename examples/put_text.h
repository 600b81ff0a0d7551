// Text built in place for the examples that print what they saw: each call
// writes at out, ends the text with a NUL and returns the end, so calls
// chain. No formatting library, to keep the DOS programs small.
#pragma once

// Each example's own copy, as if written in it: the compiler weighs their
// inlining as it does a file's private functions.
namespace {

// The decimal digits of v (at most five, with a sign when negative).
char* put_number(char* out, int v) {
    if (v < 0) {
        *out++ = '-';
        v = -v;
    }
    char digits[6];
    int n = 0;
    do digits[n++] = char('0' + v % 10), v /= 10;
    while (v && n < 5);
    while (n) *out++ = digits[--n];
    *out = '\0';
    return out;
}

char* put_text(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = '\0';
    return out;
}

}  // namespace
