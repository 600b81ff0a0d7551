/*
 * Asks the shell which picture tools are installed and captures what they write when decoding a
 * file. Both decoders here go through output_of, so a tool that fails yields an empty buffer,
 * which a comparison with real pixels then catches.
 */
#include "tests/storage/other_readers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

const char* const PYTHON = "/usr/bin/python3";

const char* const PILLOW_READ =
    "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
    "sys.stdout.buffer.write(im.convert('RGB').tobytes())";

bool have(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }
bool have_convert() { return have("command -v convert"); }
bool have_pillow() { return have(std::string(PYTHON) + " -c 'import PIL'"); }

Bytes output_of(const std::string& command) {
    Bytes out;
    std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    uint8_t buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + got);
    if (pclose(p) != 0) out.clear();
    return out;
}

Bytes ppm_pixels(const Bytes& ppm) {
    size_t at = 0;
    // The four fields are P6, width, height and maxval. The scan stops on the whitespace after
    // maxval, and the return skips exactly one byte, since the first pixel may itself have a
    // whitespace value.
    for (int fields = 0; fields < 4 && at < ppm.size(); ++fields) {
        while (at < ppm.size() && std::isspace(ppm[at])) ++at;
        while (at < ppm.size() && !std::isspace(ppm[at])) ++at;
    }
    return at < ppm.size() ? Bytes(ppm.begin() + long(at) + 1, ppm.end()) : Bytes{};
}

Bytes convert_rgb(const std::string& file) { return output_of("convert " + file + " -depth 8 rgb:-"); }
Bytes pillow_rgb(const std::string& file) {
    return output_of(std::string(PYTHON) + " -c \"" + PILLOW_READ + "\" " + file);
}
