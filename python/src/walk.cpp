/*
 * Steps through a source one entry at a time and turns what the library reports into Python
 * exceptions, warnings and strings. Entries come straight from the reader, or as packed records in
 * chunks filled by a read-ahead object; both paths end in the same counting and verdict steps.
 * Once the reader is reset, at the end or by a strict verdict, further calls return null.
 */
#include "walk.h"

#include <cstring>
#include <string>

#include <sys/stat.h>

#include "errors.h"
#include "types.h"

namespace py = pybind11;

namespace varonel_python {

Walk::Walk(const Source& s, bool again, bool ahead) : source_(s)
{
    open_source(reader_, s, again);
    if (!ahead) return;
    int64_t size = -1;
    struct stat st;
    // PyBytes_GET_SIZE does not check its argument, so a MEMORY source must hold a bytes object. A
    // waiting input or a failed fstat leaves size at -1, less than any real size.
    if (s.kind == Source::MEMORY)
        size = PyBytes_GET_SIZE(s.object.ptr());
    else if (reader_.input.fd >= 0 && !reader_.input.wait && fstat(reader_.input.fd, &st) == 0)
        size = st.st_size;
    if (size >= Ahead::FROM) ahead_ = std::make_unique<Ahead>(reader_);
}

const varonel_entry* Walk::next()
{
    if (!reader_.r) return nullptr;
    if (ahead_) return next_ahead();
    const varonel_entry* e = nullptr;
    int rc = varonel_next(reader_.r, &e);
    if (rc < 0) raise_error(reader_, rc, source_.filename, nullptr);
    // The entry is whole, and the walk can go on past it.
    if (rc == VARONEL_W_DECODE) raise_error(reader_, rc, source_.filename, e);
    // Asked after each step until a verdict exists. A decode error raised above skips this once,
    // and the next call picks the verdict up.
    if (verdict.is_none()) {
        int64_t offset = 0;
        if (varonel_verdict(reader_.r, &offset))
            judge(varonel_say(reader_.r, VARONEL_SAY_VERDICT), offset);
    }
    if (rc == VARONEL_END) {
        const char* reason = nullptr;
        const char* name = varonel_dialect(reader_.r, &reason);
        // These answers come from the reader, so they are turned into Python strings before it is
        // reset.
        dialect = name ? py::object(py::str(name)) : py::object(py::none());
        dialect_reason = reason ? py::object(py::str(reason)) : py::object(py::none());
        const char* why = nullptr;
        const char* used = varonel_encoding(reader_.r, &why);
        decoded = used ? py::object(py::str(used)) : py::object(py::none());
        decoded_reason = why ? py::object(py::str(why)) : py::object(py::none());
        reader_.reset();
        return nullptr;
    }
    return entry(e, e->replaced ? varonel_say(reader_.r, VARONEL_SAY_REPLACED) : nullptr);
}

const varonel_entry* Walk::entry(const varonel_entry* e, const char* replaced)
{
    if (replaced && !replaced_said_ && !quiet) {
        // Set before warning, so a warn that throws is not repeated for a later entry.
        replaced_said_ = true;
        warn(source_.label + ": " + replaced);
    }
    ++count;
    return e;
}

const varonel_entry* Walk::next_ahead()
{
    if (!chunk_ || at_ >= chunk_->used) {
        // The used-up chunk is handed back here, so the text pointers of the previous entry must
        // not be used after this call.
        chunk_ = ahead_->take(std::move(chunk_));
        at_ = 0;
    }
    const char* data = chunk_->bytes.data();
    Ahead::Record r;
    std::memcpy(&r, data + at_, sizeof r);
    at_ += sizeof r;
    if (r.rc < 0) {
        // Copied first, because close() frees the chunk that holds them.
        std::string message = chunk_->message;
        int os_error = chunk_->os_error;
        close();
        raise_code(r.rc, message.c_str(), os_error, source_.filename, nullptr);
    }
    e_.kind = varonel_kind(r.kind);
    e_.special = varonel_special(r.special);
    e_.logical = r.logical;
    e_.replaced = (r.flags & Ahead::REPLACED) != 0;
    e_.element = (r.flags & Ahead::ELEMENT) != 0;
    e_.millisecond = r.millisecond;
    e_.has_day_number = (r.flags & Ahead::HAS_DAY) != 0;
    if (r.flags & Ahead::DATED) {
        const Ahead::Record::Day::Dated& d = r.day.dated;
        e_.day_number = d.day_number;
        e_.date = varonel_date{d.day_number, d.year, d.month, d.day};
    } else {
        e_.day_number = r.day.undated;
        e_.date = varonel_date{};
    }
    e_.hour = r.hour;
    e_.minute = r.minute;
    e_.second = r.second;
    e_.fraction_ms = r.fraction_ms;
    e_.number = r.number;
    e_.offset = r.offset;
    e_.array_columns = r.array_columns;
    e_.index_column = r.index_column;
    e_.name_text = data + at_;
    e_.name_text_len = r.name_len;
    // Text is padded to a multiple of 8: a length of 5 moves at_ by 8, 8 by 8, and 0 by nothing.
    at_ += (r.name_len + 7) & ~size_t(7);
    // UINT32_MAX marks an entry without text, which stays distinct from text of length 0.
    e_.text = r.text_len == UINT32_MAX ? nullptr : data + at_;
    e_.text_len = r.text_len == UINT32_MAX ? 0 : r.text_len;
    at_ += e_.text ? (e_.text_len + 7) & ~size_t(7) : 0;
    // at_ is already past this record, so the walk can resume after the exception.
    if (r.rc == VARONEL_W_DECODE)
        raise_code(r.rc, chunk_->message.c_str(), 0, source_.filename, &e_);
    if (r.flags & Ahead::VERDICT) judge(chunk_->verdict.c_str(), chunk_->verdict_offset);
    if (r.rc == VARONEL_END) {
        close();
        return nullptr;
    }
    return entry(&e_, r.flags & Ahead::SAY_REPLACED ? chunk_->replaced.c_str() : nullptr);
}

void Walk::judge(const char* line, int64_t offset)
{
    verdict = py::str(line);
    verdict_offset = offset;
    if (source_.options.strict) {
        // Built from verdict, not line, which may point into the chunk that close() frees.
        py::object err = py::reinterpret_borrow<py::object>(mem_error_type)(
            verdict, source_.filename, py::none(), py::int_(offset));
        close();
        PyErr_SetObject(mem_error_type, err.ptr());
        throw py::error_already_set();
    }
    if (!quiet) warn(source_.label + ": " + std::string(py::str(verdict)));
}

}  // namespace varonel_python
