/*
 * Keeps a fixed table of function pointers in the order they were added, without duplicates or
 * nulls, and calls them from the end back.
 */
#include "platform/common/exit_duties.h"

#include "platform/pc.h"

namespace {

void (*duties[PC_EXIT_DUTIES])();
int duty_count = 0;

}  // namespace

void pc_exit_duty_add(void (*duty)()) {
    for (int i = 0; i < duty_count; ++i)
        if (duties[i] == duty) return;
    if (duty && duty_count < PC_EXIT_DUTIES) duties[duty_count++] = duty;
}

void pc_exit_duty_drop(void (*duty)()) {
    for (int i = 0; i < duty_count; ++i) {
        if (duties[i] != duty) continue;
        // Closing the gap keeps the remaining duties in order.
        for (int k = i + 1; k < duty_count; ++k) duties[k - 1] = duties[k];
        --duty_count;
        return;
    }
}

void pc_exit_duties_run() {
    while (duty_count > 0) duties[--duty_count]();
}

void pc_exit_duties_clear() { duty_count = 0; }
