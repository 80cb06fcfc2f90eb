// The inside of a JSON string, the export's one escape for every text it
// writes in JSON (names, values, file names): the quote, the backslash and
// every control character (C0, DEL and C1) escaped; a byte that is not part
// of valid UTF-8 becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>

#include "sink.h"
#include "varonel.h"

void json_text(Sink& sink, const char* s, size_t n);
void json_text(std::string& out, const char* s, size_t n);

// A value as JSON: a string, a number, true or false, a date in quotes, or
// null.
void json_value(Sink& sink, const varonel_entry& e);
