/*
 * Reduces each variable to a key that decides equality and to texts that are shown, then walks two
 * such files and writes what differs. read_compared fills one ComparedFile per call;
 * write_differences needs both filled, since it looks names up in either direction. Arrays on both
 * sides are compared by shape and then by element, while an array with no array to face is first
 * folded into one value. The differences go through one writer object, whose count is returned and
 * also places the JSON separators.
 */
#include "compare.h"

#include <cmath>
#include <cstring>

#include "json_text.h"
#include "value_text.h"

namespace {

// Builds the key and both texts of one entry. The key starts with the type letter, so the same
// content under two types differs: the text ab of type C gives the key Cab.
ComparedValue value_of(const varonel_entry& e)
{
    ComparedValue v;
    v.type = e.type;
    v.key.assign(1, e.type);
    char buf[64];
    Shape sh = shape(e);
    if (sh == Shape::TEXT) {
        v.key.append(e.text, e.text_len);
        v.json.assign(1, '"');
        json_text(v.json, e.text, e.text_len);
        v.json += '"';
        v.plain.assign(e.text, e.text_len);
        return v;
    }
    // put_scalar returns the end of what it wrote, so subtracting buf gives the length. The second
    // call reuses buf, which json has copied by then.
    v.json.assign(buf, static_cast<size_t>(put_scalar(buf, e, sh, true) - buf));
    v.plain.assign(buf, static_cast<size_t>(put_scalar(buf, e, sh, false) - buf));
    // Values the same when they are written the same: NaN as NaN, an empty
    // date as an empty date whichever double the dialect stores for it.
    // Types without a value compare their bytes.
    if (sh == Shape::NUL && e.kind == VARONEL_OTHER)
        v.key.append(reinterpret_cast<const char*>(e.bytes), e.bytes_len);
    else if (e.special == VARONEL_SPECIAL_NAN)
        v.key += "nan";
    else if (e.kind == VARONEL_NUMBER) {
        double d = e.number == 0 ? 0.0 : e.number;  // -0 is 0
        v.key.append(reinterpret_cast<const char*>(&d), sizeof d);
    } else
        v.key += v.json;
    return v;
}

// An array's shape as a value: 3 rows and 0 columns give the key A3x0 and the plain text 3, while
// 2 by 4 gives A2x4 and 2x4. A column count of 0 marks one dimension.
ComparedValue shape_of(uint32_t rows, uint32_t columns)
{
    ComparedValue v;
    v.type = 'A';
    // Built by appends: mingw-w64's GCC 12 takes a literal + string for an
    // overlapping copy (-Wrestrict) and stops the Windows build.
    const std::string r = std::to_string(rows), c = std::to_string(columns);
    v.key.assign(1, 'A').append(r).append(1, 'x').append(c);
    v.json.assign("{\"rows\":").append(r).append(",\"columns\":").append(c).append(1, '}');
    v.plain.assign(r);
    if (columns) v.plain.append(1, 'x').append(c);
    return v;
}

// An array whole, as JSON: its elements, in rows for two dimensions.
ComparedValue whole(const ComparedVariable& v)
{
    if (!v.array) return v.value;
    ComparedValue w;
    w.type = 'A';
    w.key = v.value.key;
    std::string out = "[";
    uint32_t row = 0;
    bool first = true;
    // The map yields elements by row, then column, so a new row number closes the row before. A
    // row of 0 means that none is open yet, which relies on rows counted from 1. Values 1 to 4 in
    // two rows of two become [[1,2],[3,4]].
    for (const auto& [index, e] : v.elements) {
        if (v.columns && index.first != row) {
            if (row) out += "],";
            out += '[';
            row = index.first;
            first = true;
        }
        if (!first) out += ',';
        first = false;
        out += e.json;
        // The index goes into the key behind a NUL, so that equal values at other positions do not
        // make equal keys.
        w.key += '\0' + std::to_string(index.first) + "," + std::to_string(index.second) + e.key;
    }
    if (v.columns && row) out += ']';
    out += ']';
    w.json = w.plain = out;
    return w;
}

// {3,0} becomes [3] and {2,5} becomes [2,5]; the JSON output takes this text unchanged as an
// array.
std::string index_text(const std::pair<uint32_t, uint32_t>& i)
{
    std::string s(1, '[');
    s.append(std::to_string(i.first));
    if (i.second) s.append(1, ',').append(std::to_string(i.second));
    s.append(1, ']');
    return s;
}

// Quotes even an empty string, which keeps it apart from the bare field that put leaves for a
// missing side. A quote inside is doubled.
void csv_quoted(std::string& out, const std::string& s)
{
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

class DifferenceWriter {
  public:
    DifferenceWriter(Format format, bool lines, const ExportOptions& o, Sink& sink)
        : format_(format), lines_(lines), options_(o), sink_(sink)
    {
    }

    void begin()
    {
        if (options_.bom && !lines_) sink_.put(BOM, 3);
        if (lines_) return;
        if (format_ == Format::JSON) sink_.put('[');
        if (format_ == Format::CSV && options_.header)
            sink_.put("change,name,index,old_type,old,new_type,new\r\n");
    }

    // One difference: "added", "removed" or "changed"; index empty for the
    // variable itself; old or new null where that side has nothing.
    void put(const char* change, const std::string& name, const std::string* index,
             const ComparedValue* old, const ComparedValue* now)
    {
        ++count_;
        std::string out;
        if (lines_) {
            out = *change == 'a' ? "+ " : *change == 'r' ? "- " : "~ ";
            json_text(out, name.data(), name.size());
            if (index) out += *index;
            // Type A shows its plain text: for a shape that is 2x3 or the like, for a whole array
            // it equals the JSON.
            if (old)
                out += std::string(" ") + old->type + " " +
                       (old->type == 'A' ? old->plain : old->json);
            if (old && now) out += " ->";
            if (now)
                out += std::string(" ") + now->type + " " +
                       (now->type == 'A' ? now->plain : now->json);
            out += '\n';
        } else if (format_ == Format::CSV) {
            out = change;
            out += ',';
            csv_quoted(out, name);
            out += ',';
            if (index) out += '"' + *index + '"';
            for (const ComparedValue* v : {old, now}) {
                out += ',';
                if (v) out += v->type;
                out += ',';
                if (v) csv_quoted(out, v->plain);
            }
            out += "\r\n";
        } else {
            if (format_ == Format::JSON) out = count_ > 1 ? ",\n" : "\n";
            out += "{\"change\":\"";
            out += change;
            out += "\",\"name\":\"";
            json_text(out, name.data(), name.size());
            out += "\",\"index\":";
            out += index ? *index : "null";
            for (auto [label, v] : {std::pair{"old", old}, std::pair{"new", now}}) {
                out += std::string(",\"") + label + "_type\":";
                out += v ? std::string("\"") + v->type + "\"" : "null";
                out += std::string(",\"") + label + "\":";
                out += v ? v->json : "null";
            }
            out += format_ == Format::JSON ? "}" : "}\n";
        }
        sink_.put(out);
    }

    void end()
    {
        // With no difference the opening bracket is closed at once, which gives an empty array.
        if (!lines_ && format_ == Format::JSON) sink_.put(count_ ? "\n]\n" : "]\n");
    }

    size_t count() const { return count_; }

  private:
    Format format_;
    bool lines_;
    const ExportOptions& options_;
    Sink& sink_;
    size_t count_ = 0;
};

}  // namespace

int read_compared(EntryReader& reader, const NameFilter& names, ComparedFile& file)
{
    const varonel_entry* e = nullptr;
    ComparedVariable* array = nullptr;  // the array whose elements come now, if kept
    int rc;
    while ((rc = reader.next(&e)) == VARONEL_ENTRY) {
        // Elements belong to the array entry before them. When array is null, as after a filtered
        // or repeated name, they are dropped.
        if (e->element) {
            if (array) array->elements[{e->index_row, e->index_column}] = value_of(*e);
            continue;
        }
        // Cleared before emplace_back can move the variables, which would leave the pointer
        // dangling. by_name holds indices for the same reason.
        array = nullptr;
        std::string name(e->name_text, e->name_text_len);
        if (!names.matches(e->name_text, e->name_text_len) || file.by_name.count(name)) continue;
        file.by_name[name] = file.variables.size();
        ComparedVariable& v = file.variables.emplace_back();
        v.name = std::move(name);
        if (e->kind == VARONEL_ARRAY) {
            v.array = true;
            v.rows = e->array_rows;
            v.columns = e->array_columns;
            v.value = shape_of(v.rows, v.columns);
            array = &v;
        } else
            v.value = value_of(*e);
    }
    return rc;
}

size_t write_differences(const ComparedFile& a, const ComparedFile& b, Format format, bool lines,
                         const ExportOptions& options, Sink& sink)
{
    DifferenceWriter w(format, lines, options, sink);
    w.begin();
    for (const ComparedVariable& o : a.variables) {
        auto found = b.by_name.find(o.name);
        if (found == b.by_name.end()) {
            ComparedValue was = whole(o);
            w.put("removed", o.name, nullptr, &was, nullptr);
            continue;
        }
        const ComparedVariable& n = b.variables[found->second];
        if (o.array && n.array) {
            // A changed shape is one difference by itself, and the elements are still compared: an
            // array grown from 2 to 3 elements, the first two equal, gives one changed shape and
            // one added element.
            if (o.value.key != n.value.key) w.put("changed", o.name, nullptr, &o.value, &n.value);
            for (const auto& [index, e] : o.elements) {
                std::string at = index_text(index);
                auto other = n.elements.find(index);
                if (other == n.elements.end())
                    w.put("removed", o.name, &at, &e, nullptr);
                else if (other->second.key != e.key)
                    w.put("changed", o.name, &at, &e, &other->second);
            }
            for (const auto& [index, e] : n.elements)
                if (!o.elements.count(index)) {
                    std::string at = index_text(index);
                    w.put("added", o.name, &at, nullptr, &e);
                }
            continue;
        }
        ComparedValue was = whole(o), now = whole(n);
        if (was.key != now.key) w.put("changed", o.name, nullptr, &was, &now);
    }
    // Names found only in b come last, in b's order; the loop above dealt with every name in a.
    for (const ComparedVariable& n : b.variables)
        if (!a.by_name.count(n.name)) {
            ComparedValue now = whole(n);
            w.put("added", n.name, nullptr, nullptr, &now);
        }
    w.end();
    return w.count();
}
