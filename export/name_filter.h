// --name: shell patterns (*, ?, [...] with ranges, classes and ! or ^),
// matched on a variable's name as text, ASCII letters in any case.
#pragma once

#include <string>
#include <vector>

class NameFilter {
  public:
    explicit NameFilter(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}
    // True when there are no patterns, or one of them matches name.
    bool matches(const char* name, size_t len) const;

  private:
    std::vector<std::string> patterns_;
};
