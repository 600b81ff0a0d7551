// The wait behind every page flip. Private to the display.
#pragma once

// Returns once a vertical retrace has begun after the one in progress, if any.
void scr_wait_next_retrace();
