// The DOS services of the seam: calendar time, the console, deleting a
// file, the pseudo-random generator.
#include <cstdlib>
#include <cstring>

#include "platform/dos/internal.h"

uint32_t pc_dos_rand_state = 1;

namespace {

struct DosDate {
    uint16_t year;
    uint8_t month, day;
};

DosDate dos_date() {
    PcDosRegs r{0x2A00, 0, 0, 0, false};
    pc_dos_call(&r);
    return DosDate{r.cx, pc_hi(r.dx), pc_lo(r.dx)};
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int32_t days_from_civil(int32_t y, int32_t m, int32_t d) {
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool stdout_is_console() {
    PcDosRegs r{0x4400, 1, 0, 0, false};
    pc_dos_call(&r);
    return !r.carry && (r.dx & 0x0080) != 0 && (r.dx & 0x0002) != 0;
}

void write_stdout(const char* bytes, uint16_t n) {
    if (n == 0) return;
    PcDosRegs r{0x4000, 1, n, pc_dos_near(bytes), false};
    pc_dos_call(&r);
}

}  // namespace

// Local time, as DOS keeps it, in whole seconds. The date is read again
// after the time, so that a midnight in between is not a day off.
int32_t pc_time() {
    DosDate date = dos_date();
    PcDosRegs t;
    for (;;) {
        t = PcDosRegs{0x2C00, 0, 0, 0, false};
        pc_dos_call(&t);
        DosDate again = dos_date();
        if (again.day == date.day && again.month == date.month && again.year == date.year) break;
        date = again;
    }
    int32_t days = days_from_civil(date.year, date.month, date.day);
    return days * 86400 + int32_t(pc_hi(t.cx)) * 3600 + int32_t(pc_lo(t.cx)) * 60 + pc_hi(t.dx);
}

void pc_srand(uint32_t seed) { pc_dos_rand_state = seed; }


bool pc_dos_delete_file(const char* name) {
    PcDosRegs r{0x4100, 0, 0, pc_dos_near(name), false};
    pc_dos_call(&r);
    return r.carry;
}

// Clears the text screen only when standard output is the console; output
// sent to a file gets nothing.
void pc_console_clear() {
    if (!stdout_is_console()) return;
    PcRegs r{0x0F00, 0, 0, 0, false, false};
    pc_int86(0x10, &r);
    uint8_t cols = pc_hi(r.ax), page = pc_hi(r.bx);
    uint8_t rows = pc_peek8(FarPtr{PC_BDA_SEGMENT, 0x84});  // rows - 1, kept by the EGA/VGA BIOS
    if (rows == 0) rows = 24;
    PcRegs scroll{0x0600, 0x0700, 0, uint16_t(rows << 8 | uint8_t(cols - 1)), false, false};
    pc_int86(0x10, &scroll);
    PcRegs cursor{0x0200, uint16_t(page << 8), 0, 0, false, false};
    pc_int86(0x10, &cursor);
}

namespace {
bool console_line_open;  // the last character written was not a line end
}

// Text lines end in CR LF on DOS: a bare LF goes out as CR LF, one that a
// CR comes just before in the text goes out as it is.
void pc_console_write(const char* text) {
    static const char cr = '\r';
    if (*text) console_line_open = text[std::strlen(text) - 1] != '\n';
    const char* start = text;
    for (const char* p = text; *p; ++p) {
        if (*p != '\n' || (p > text && p[-1] == '\r')) continue;
        write_stdout(start, uint16_t(p - start));
        write_stdout(&cr, 1);
        start = p;  // the LF goes out with what follows it
    }
    write_stdout(start, uint16_t(std::strlen(start)));
}

// A program's last line may lack its line end (a score box written last,
// say); on the screen the DOS prompt would then run on from it. Output sent
// to a file stays exactly as written.
void pc_dos_console_finish() {
    static const char crlf[2] = {'\r', '\n'};
    if (console_line_open && stdout_is_console()) write_stdout(crlf, 2);
    console_line_open = false;
}

extern "C" void abort() {
    pc_console_write("Abnormal program termination\n");
    pc_exit(3);
}
