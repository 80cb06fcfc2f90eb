#include "list_writer.h"

#include <string>

namespace {

class ListWriter : public Writer {
  public:
    explicit ListWriter(Sink& sink) : sink_(sink) {}
    void begin() override {}
    void file(const std::string& name) override
    {
        name_ = name;
        held_ = false;
    }
    void entry(const varonel_entry&) override { held_ = true; }
    void end_file() override
    {
        if (!held_) return;
        // As given, byte for byte, so that the line can go back to another
        // command (grep -l does the same).
        sink_.put(name_);
        sink_.put('\n');
    }
    void end() override {}

  private:
    Sink& sink_;
    std::string name_;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<Writer> make_list_writer(Sink& sink) { return std::make_unique<ListWriter>(sink); }
