// -l: the names of the files that hold a variable --name chose, one a
// line, as grep -l lists the files that match; nothing else is written.
#pragma once

#include <memory>

#include "sink.h"
#include "writers.h"

std::unique_ptr<Writer> make_list_writer(Sink& sink);
