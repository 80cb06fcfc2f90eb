// varonel-export: every variable of one or more .MEM files, whole and
// typed, as JSON Lines, JSON or CSV.
#pragma once

// The tool's entry: varonel-export [OPTIONS] FILE... Returns the exit
// status: 0 when every file was exported, 1 when a file could not be opened
// or read or the output could not be written, 2 for a usage error.
int export_main(int argc, char** argv);
