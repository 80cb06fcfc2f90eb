// File names with wildcards on the command line. Windows shells hand '*'
// and '?' to the program as typed, and its programs expand them: each name
// that holds one in its last part becomes the names it matches in its
// folder. On POSIX the shell has done that already, and '*' may be part of
// a real name, so the arguments stay as given.
#pragma once

#include <string>
#include <vector>

// Whether name's last part (after its last '/', '\' or ':') holds '*' or
// '?'; a wildcard in a folder's part is not expanded.
bool has_wildcard(const std::string& name);

// The entries of one folder (names) that pattern's last part matches: '*'
// any run of bytes, '?' any one byte, ASCII letters in any case, '[' an
// ordinary character, as in a Windows name. Each comes with pattern's
// folder part before it, and they are sorted as a folder list shows them:
// by their names with ASCII letters folded, then by their bytes.
std::vector<std::string> match_wildcard(const std::string& pattern,
                                        const std::vector<std::string>& names);

#ifdef _WIN32
// args with each name that has a wildcard replaced by what it matches in its
// folder; one that matches nothing stays as typed, so that its error names
// it. *expanded (when given) gets, for each of args, how many names it gave.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& args,
                                          std::vector<size_t>* expanded = nullptr);
#else
inline std::vector<std::string> expand_wildcards(const std::vector<std::string>& args,
                                                 std::vector<size_t>* expanded = nullptr)
{
    if (expanded) expanded->assign(args.size(), 1);
    return args;
}
#endif
