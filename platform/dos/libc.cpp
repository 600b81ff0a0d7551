// The few C library functions the DOS build needs: block moves and fills
// of our own segment by the string instructions (with 32-bit addressing, as
// the compiler's near pointers have it), string scans and a small formatter.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {

// Whole dwords go first, then the 0 to 3 bytes left: 11 bytes are 2 dwords and 3 bytes. ESI and
// EDI carry on from the first move into the second.
void* memcpy(void* dst, const void* src, size_t n) {
    uint32_t words = n / 4, rest = n % 4;
    void* d = dst;
    asm volatile("rep movsl (%%esi), %%es:(%%edi)\n\tmovl %3, %%ecx\n\trep movsb (%%esi), %%es:(%%edi)"
                 : "+D"(d), "+S"(src), "+c"(words)
                 : "r"(rest)
                 : "memory");
    return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
    uintptr_t d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
    // The difference is unsigned, so a dst below src wraps to a huge value and moves forward. With
    // src 100 and n 20, dst 90 goes forward, while dst 110 gives 10 and goes backward. An n of 0
    // is always taken here, so the last-byte pointers below need n of at least 1.
    if (d - s >= n) return memcpy(dst, src, n);  // no overlap that a forward move would spoil
    const uint8_t* last_src = static_cast<const uint8_t*>(src) + n - 1;
    uint8_t* last_dst = static_cast<uint8_t*>(dst) + n - 1;
    // The direction flag must be clear again afterwards: compiled code and the string moves here
    // count on it.
    asm volatile("std\n\trep movsb (%%esi), %%es:(%%edi)\n\tcld"
                 : "+D"(last_dst), "+S"(last_src), "+c"(n)
                 :
                 : "memory");
    return dst;
}

void* memset(void* dst, int value, size_t n) {
    void* d = dst;
    asm volatile("rep stosb %%al, %%es:(%%edi)" : "+D"(d), "+c"(n) : "a"(value) : "memory");
    return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    return 0;
}

void* memchr(const void* s, int c, size_t n) {
    uint8_t* p = static_cast<uint8_t*>(const_cast<void*>(s));
    for (size_t i = 0; i < n; ++i)
        if (p[i] == uint8_t(c)) return p + i;
    return nullptr;
}

size_t strlen(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The limit is tested before the byte, so nothing at or past s + max is read.
size_t strnlen(const char* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

int strcmp(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // Compared as unsigned bytes, so 0x80 and above sort after ASCII.
    return uint8_t(*a) - uint8_t(*b);
}

char* strchr(const char* s, int c) {
    for (;; ++s) {
        // Tested before the end of the string, so a c of 0 finds the terminator.
        if (*s == char(c)) return const_cast<char*>(s);
        if (!*s) return nullptr;
    }
}

char* strrchr(const char* s, int c) {
    char* last = nullptr;
    for (;; ++s) {
        if (*s == char(c)) last = const_cast<char*>(s);
        if (!*s) return last;
    }
}

}  // extern "C"

namespace {

// len counts every character put, stored or not, and so becomes the full length vsnprintf returns.
struct Out {
    char* buf;
    size_t size;
    size_t len;
    void put(char c) {
        // One byte stays free for the terminator: a size of 4 stores at most 3 characters, a size
        // of 0 none.
        if (len + 1 < size) buf[len] = c;
        ++len;
    }
};

void put_padded(Out& out, const char* text, size_t n, int width, bool left, char pad) {
    // Only one of the two loops pads; on the right it is always with blanks, since zeros there
    // would change a number.
    for (int i = int(n); !left && i < width; ++i) out.put(pad);
    for (size_t i = 0; i < n; ++i) out.put(text[i]);
    for (int i = int(n); left && i < width; ++i) out.put(' ');
}

// Digits come out lowest first and are turned round in text. The loop runs at least once, so 0
// prints as "0".
void put_number(Out& out, uint32_t v, bool negative, unsigned base, int width, bool left, char pad) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v != 0);
    if (negative) {
        // The sign goes ahead of the zeros and uses up one place: -5 in width 4 gives "-005", with
        // blanks "  -5".
        if (pad == '0') {
            out.put('-');
            --width;
        } else {
            digits[n++] = '-';
        }
    }
    char text[12];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    put_padded(out, text, size_t(n), width, left, pad);
}

}  // namespace

extern "C" int vsnprintf(char* buf, size_t size, const char* format, va_list args) {
    Out out{buf, size, 0};
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        ++f;
        bool left = false;
        char pad = ' ';
        for (; *f == '-' || *f == '0'; ++f) {
            if (*f == '-') left = true;
            else pad = '0';
        }
        int width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
        switch (*f) {
        case 'd':
        case 'i': {
            int v = va_arg(args, int);
            // Negating as unsigned also holds for the lowest int, whose magnitude, 2147483648, no
            // int can carry.
            put_number(out, v < 0 ? 0u - uint32_t(v) : uint32_t(v), v < 0, 10, width, left, pad);
            break;
        }
        case 'u': put_number(out, va_arg(args, unsigned), false, 10, width, left, pad); break;
        case 'x': put_number(out, va_arg(args, unsigned), false, 16, width, left, pad); break;
        case 'c': {
            char c = char(va_arg(args, int));
            put_padded(out, &c, 1, width, left, ' ');
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            put_padded(out, s, strlen(s), width, left, ' ');
            break;
        }
        case '%': out.put('%'); break;
        // A format that ends in the middle of a conversion comes here too.
        default: return -1;  // not a conversion this formatter knows
        }
        if (!*f) break;
    }
    // Text that was cut ends in the last byte: "12345" into size 4 leaves "123" and returns 5, so
    // a result of size or more tells of the cut.
    if (size > 0) buf[out.len < size ? out.len : size - 1] = '\0';
    return int(out.len);
}

extern "C" int snprintf(char* buf, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}
