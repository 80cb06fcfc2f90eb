// Whole numbers as text, the way printf's "%*d" and "%0*d" write them, for
// the line and date texts that are built by hand into bounded buffers.
#pragma once

// Writes v right-aligned in at least width characters, the sign counted,
// padded with pad: ' ' puts the padding before the sign ("  -5"), '0'
// after it ("-005"). Returns the end of what it wrote: at most 11 characters
// or width, whichever is more.
char* int_text(char* p, int v, int width, char pad);
