// Standard input and output carry the bytes as they are, on every host: on
// Windows the C run time would otherwise write each "\n" as "\r\n" and end
// its reading of a file at a 0x1A. Nothing to do on POSIX.
#pragma once

// Flushes standard output first, so that nothing written before changes.
void binary_standard_streams(void);
