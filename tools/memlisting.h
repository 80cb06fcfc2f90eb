// The listing of a whole file in both line forms, as text: for each entry
// of the desktop walk one "win:" line (tabs shown as "\t") and one "dos:"
// line. memlist prints it; the tests compare it with expected listings.
#pragma once

#include <cstddef>
#include <string>

std::string mem_listing(const unsigned char* data, size_t size);
