/*
 * Keeps an ini file in memory as a list of sections, each a list of lines, and turns that list
 * back into text. Loading hands the bytes to parse, lookups and edits go through find_section and
 * find_key, and saving writes what render builds. A line carries its original text beside its
 * parsed key and value, and its dirty flag decides which of them goes out. The key operations
 * without a section argument need a current section; load and clear drop it, so set_section has to
 * be called again after either.
 */
#include "gw/gwprofile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* kBlanks = " \t";

// Takes off blanks and tabs only, so a CR inside a value survives. For "  a b\t" b is 2 and e is
// 4, which gives substr(2, 3), "a b".
std::string trimmed(const std::string& s)
{
    // All-blank text has to return here, because substr throws when it starts at npos.
    auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos)
        return {};
    auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

bool same_name(const std::string& a, const char* b)
{
    return GwString(a).compare_nocase(b) == 0;
}

// Reads errno, so it has to run before another call can overwrite the reason for the failure.
std::string errno_text(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

} // namespace

// --- GwProfileValue -------------------------------------------------------

GwProfileValue::GwProfileValue(const char* text) : text_(text), present_(text != nullptr) {}

GwProfileValue::GwProfileValue(const GwRectangle& r)
    : text_(GwString::format("%d,%d,%d,%d", r.x(), r.y(), r.width(), r.height())), present_(true)
{
}

// Reads "10, 20;300 -5" as 10, 20, 300 and -5: separators before each number are skipped in runs,
// and text after the fourth number is ignored.
bool GwProfileValue::to_rectangle(GwRectangle& r) const
{
    int v[4];
    const char* p = text_.c_str();
    for (int i = 0; i < 4; ++i)
    {
        while (*p == ' ' || *p == '\t' || *p == ',' || *p == ';')
            ++p;
        const char* start = p;
        if (*p == '+' || *p == '-')
            ++p;
        // A sign without a digit, or the end of the text, fails here, before r is touched.
        if (*p < '0' || *p > '9')
            return false;
        while (*p >= '0' && *p <= '9')
            ++p;
        v[i] = GwString(start, std::size_t(p - start)).to_int();
    }
    r = GwRectangle(v[0], v[1], v[2], v[3]);
    return true;
}

// When the text does not hold four numbers, the answer is a default-constructed rectangle; callers
// who must tell the difference use the other overload.
GwRectangle GwProfileValue::to_rectangle() const
{
    GwRectangle r;
    to_rectangle(r);
    return r;
}

// --- GwProfile --------------------------------------------------------------

struct GwProfile::Line
{
    // Set only by parse and set_value; on other lines key and value stay empty and only raw
    // counts.
    bool is_key = false;
    std::string key;   // as spelled in the file
    std::string value; // without the blanks around it
    std::string raw;   // the line as read; empty for a line that was set
    // The value has changed since raw was taken, so render must build the line from key and value.
    bool dirty = false;
};

struct GwProfile::Section
{
    std::string name;
    std::string header; // the header line as read; empty for a new section
    std::vector<Line> lines;
};

GwProfile::GwProfile()
{
    clear();
}

// The clear is needed even though load clears too: with an empty name load is not called, and the
// other methods rely on sections_.front() existing.
GwProfile::GwProfile(const char* name) : name_(name)
{
    clear();
    if (!name_.is_empty())
        load();
}

// Defined here because the unique_ptr elements need the complete Section type to delete it.
GwProfile::~GwProfile() = default;

void GwProfile::clear()
{
    sections_.clear();
    marks_.clear();
    // Puts the nameless first entry back at once; parse, render and section_count use it without a
    // check.
    sections_.push_back(std::make_unique<Section>());
    current_.clear();
}

void GwProfile::parse(const std::string& text)
{
    clear();
    Section* s = sections_.front().get();
    std::size_t pos = 0;
    // Byte-order marks that editors put in front, sometimes more than one after several round trips:
    // none of them is part of the first line, and a save writes them back as they were.
    while (text.compare(pos, 3, "\xEF\xBB\xBF") == 0)
        pos += 3;
    marks_ = text.substr(0, pos);
    while (pos < text.size())
    {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // A newline at the very end of the text leaves pos at text.size(), so no extra empty line
        // is stored.
        pos = nl == std::string::npos ? text.size() : nl + 1;

        std::string t = trimmed(raw);
        if (!t.empty() && t[0] == '[')
        {
            auto close = t.find(']');
            auto sec = std::make_unique<Section>();
            // For "[abc]" close is 4, so three characters are taken from index 1. Without a
            // closing bracket the rest of the line is the name.
            sec->name = trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sec->header = raw;
            s = sec.get();
            sections_.push_back(std::move(sec));
            continue;
        }
        Line line;
        line.raw = raw;
        // The first '=' divides the line: "a = b = c" gives key "a" and value "b = c". A line
        // starting with '=' has no key and is kept as raw text, as is any line before the first
        // header.
        auto eq = t.find('=');
        if (s != sections_.front().get() && !t.empty() && t[0] != ';' && t[0] != '#' &&
            eq != std::string::npos && eq > 0)
        {
            line.is_key = true;
            line.key = trimmed(t.substr(0, eq));
            line.value = trimmed(t.substr(eq + 1));
        }
        s->lines.push_back(std::move(line));
    }
}

int GwProfile::load(const char* path)
{
    if (path)
        name_ = path;
    loaded_ = 0;
    error_.clear();
    // Emptied before anything can fail, so a failed load never leaves the previous file's data
    // behind.
    clear();
    if (name_.is_empty())
    {
        error_ = "no file name";
        return 0;
    }
    FILE* f = std::fopen(name_.c_str(), "rb");
    if (!f)
    {
        error_ = errno_text("cannot open", name_.str());
        return 0;
    }
    std::string text;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool bad = std::ferror(f) != 0;
    // fclose may change errno, so the read error is put aside and restored for errno_text.
    int saved = errno;
    std::fclose(f);
    if (bad)
    {
        errno = saved;
        error_ = errno_text("cannot read", name_.str());
        return 0;
    }
    parse(text);
    loaded_ = 1;
    return 1;
}

std::string GwProfile::render() const
{
    std::string out = marks_;
    for (const auto& s : sections_)
    {
        if (s != sections_.front())
            out += (s->header.empty() ? "[" + s->name + "]" : s->header) + "\r\n";
        // Unchanged lines go out as read. A line that is no key and has an empty raw comes out as
        // a blank line.
        for (const Line& l : s->lines)
            out += (l.is_key && (l.dirty || l.raw.empty()) ? l.key + "=" + l.value : l.raw) + "\r\n";
    }
    return out;
}

int GwProfile::save(const char* path)
{
    error_.clear();
    std::string target = path ? std::string(path) : name_.str();
    if (target.empty())
    {
        error_ = "no file name";
        return 0;
    }
    const std::string text = render();

    // Errors name the target, not the temporary file beside it: that is the file the user knows.
    static std::atomic<unsigned> serial{0};
    // The temporary file sits in the target's directory because rename cannot cross file systems.
    // Process id and counter keep concurrent saves apart, and O_EXCL makes open fail rather than
    // write into a file that already has this name.
    std::string tmp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error_ = errno_text("cannot write", target);
        return 0;
    }
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777); // the file keeps its permissions

    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size())
    {
        // write may take only part of the data, so the loop goes on from done; an interrupted call
        // is simply repeated.
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
        {
            error_ = errno_text("cannot write", target);
            ok = false;
        }
        else
        {
            done += std::size_t(w);
        }
    }
    // The data is flushed before the rename, so that the target's name is not given to a file
    // whose contents have not reached the disk.
    if (ok && ::fsync(fd) != 0)
    {
        error_ = errno_text("cannot write", target);
        ok = false;
    }
    // Closes in every case, but an earlier error keeps its message.
    if (::close(fd) != 0 && ok)
    {
        error_ = errno_text("cannot write", target);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0)
    {
        error_ = errno_text("cannot replace", target);
        ok = false;
    }
    if (!ok)
    {
        ::unlink(tmp.c_str());
        return 0;
    }
    // Only after the rename do the lines take the written text as their raw form; after a failure
    // they stay dirty and the next save writes them again.
    for (auto& s : sections_)
    {
        if (s != sections_.front() && s->header.empty())
            s->header = "[" + s->name + "]";
        for (Line& l : s->lines)
            if (l.is_key && (l.dirty || l.raw.empty()))
            {
                l.raw = l.key + "=" + l.value;
                l.dirty = false;
            }
    }
    // A profile that has a name keeps it, so saving to another path writes a copy.
    if (name_.is_empty())
        name_ = target;
    return 1;
}

GwProfile::Section* GwProfile::find_section(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    // Starts at 1 to pass over the part before the first header. Of several sections with the same
    // name, the first one wins.
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (same_name(sections_[i]->name, name))
            return sections_[i].get();
    return nullptr;
}

// Looks the section up by name on each call, so no pointer can outlive a removed section.
GwProfile::Section* GwProfile::current_section() const
{
    return current_.is_empty() ? nullptr : find_section(current_.c_str());
}

// The first match wins when a key is repeated. The pointer goes into the lines vector and is good
// only until a line is inserted or erased.
GwProfile::Line* GwProfile::find_key(Section* s, const char* key) const
{
    if (!s || !key || !*key)
        return nullptr;
    for (Line& l : s->lines)
        if (l.is_key && same_name(l.key, key))
            return &l;
    return nullptr;
}

int GwProfile::set_section(const char* name, int create)
{
    if (!name)
        return 0;
    std::string n = trimmed(name);
    // parse ends a name at the first ']' and a header at the line end, so a name holding either
    // would not read back the same.
    if (n.empty() || n.find_first_of("]\r\n") != std::string::npos)
        return 0;
    Section* s = find_section(n.c_str());
    if (!s)
    {
        if (!create)
            return 0;
        // A blank line before a new section, as people write them.
        Section* last = sections_.back().get();
        // False only for a profile with no content at all, where a leading blank line would be
        // pointless.
        bool any = sections_.size() > 1 || !last->lines.empty();
        bool ends_blank =
            !last->lines.empty() && !last->lines.back().is_key && trimmed(last->lines.back().raw).empty();
        if (any && !ends_blank)
            last->lines.push_back(Line());
        auto sec = std::make_unique<Section>();
        sec->name = n;
        s = sec.get();
        sections_.push_back(std::move(sec));
    }
    current_ = s->name;
    return 1;
}

int GwProfile::has_section(const char* name) const
{
    return find_section(name) != nullptr;
}

int GwProfile::section_count() const
{
    return int(sections_.size()) - 1;
}

GwString GwProfile::section_name(int i) const
{
    if (i < 0 || i >= section_count())
        return GwString();
    return GwString(sections_[std::size_t(i) + 1]->name);
}

int GwProfile::remove_section(const char* name)
{
    Section* s = find_section(name);
    if (!s)
        return 0;
    // Compared as pointers and before the erase, while s is still valid; a later section of the
    // same name does not become current by itself.
    if (current_section() == s)
        current_.clear();
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (it->get() == s)
        {
            sections_.erase(it);
            break;
        }
    return 1;
}

GwProfileValue GwProfile::value(const char* key) const
{
    Line* l = find_key(current_section(), key);
    // A key with nothing after '=' gives a value that exists but is empty, unlike a missing key.
    return l ? GwProfileValue(GwString(l->value)) : GwProfileValue();
}

GwProfileValue GwProfile::value(const char* section, const char* key) const
{
    Line* l = find_key(find_section(section), key);
    return l ? GwProfileValue(GwString(l->value)) : GwProfileValue();
}

int GwProfile::has_key(const char* key) const
{
    return find_key(current_section(), key) != nullptr;
}

int GwProfile::set_value(const char* key, const GwProfileValue& v, int create)
{
    Section* s = current_section();
    if (!s || !key)
        return 0;
    std::string k = trimmed(key);
    // parse would take a line starting with one of these characters for a header or a comment, so
    // the key would be lost on the next load.
    if (k.empty() || k.find_first_of("=\r\n") != std::string::npos || k[0] == '[' || k[0] == ';' ||
        k[0] == '#')
        return 0;
    std::string text = v.string().str();
    // a line break in a value can never start a new key line; a lone CR is no line break and
    // stays, so that the value reads back as it was
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[i] = ' ';
    // Trimmed as parse does it, so the comparison below sees the same form for set and loaded
    // values.
    text = trimmed(text);

    Line* l = find_key(s, k.c_str());
    if (!l)
    {
        if (!create)
            return 0;
        Line fresh;
        fresh.is_key = true;
        fresh.key = k;
        fresh.value = text;
        fresh.dirty = true;
        // After the last key, so comments and blank lines that end the
        // section stay in front of the next one.
        std::size_t at = 0;
        for (std::size_t i = 0; i < s->lines.size(); ++i)
            if (s->lines[i].is_key)
                at = i + 1;
        // With lines key, comment, key, blank the new key goes in at index 3, before the blank. In
        // a section without keys at stays 0, directly under the header.
        s->lines.insert(s->lines.begin() + std::ptrdiff_t(at), std::move(fresh));
        return 1;
    }
    // Setting an equal value leaves "a = 1" as it was spelled; a different value 2 is written as
    // "a=2".
    if (l->value != text)
    {
        l->value = text;
        l->dirty = true;
    }
    return 1;
}

int GwProfile::set_value(const char* key, const char* v, int create)
{
    return set_value(key, GwProfileValue(GwString(v)), create);
}
int GwProfile::set_value(const char* key, const GwString& v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}
int GwProfile::set_value(const char* key, int v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}
int GwProfile::set_value(const char* key, unsigned v, int create)
{
    // GwProfileValue has no constructor for unsigned, and without the cast the call would be
    // ambiguous.
    return set_value(key, GwProfileValue(static_cast<unsigned long>(v)), create);
}
int GwProfile::set_value(const char* key, long v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}
int GwProfile::set_value(const char* key, unsigned long v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}
int GwProfile::set_value(const char* key, double v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}
int GwProfile::set_value(const char* key, const GwRectangle& v, int create)
{
    return set_value(key, GwProfileValue(v), create);
}

int GwProfile::remove_key(const char* key)
{
    Section* s = current_section();
    Line* l = find_key(s, key);
    if (!l)
        return 0;
    // The pointer's distance from data() is the line's index. If the key was repeated, the next
    // one of that name is found from now on.
    s->lines.erase(s->lines.begin() + (l - s->lines.data()));
    return 1;
}

int GwProfile::value_count() const
{
    Section* s = current_section();
    int n = 0;
    if (s)
        for (const Line& l : s->lines)
            n += l.is_key;
    return n;
}

// i counts down on key lines only, since && skips the decrement for others. Numbering matches
// value_at, so the same i gives a key and its value; repeated keys are counted separately.
GwString GwProfile::key(int i) const
{
    Section* s = current_section();
    if (s && i >= 0)
        for (const Line& l : s->lines)
            if (l.is_key && i-- == 0)
                return GwString(l.key);
    return GwString();
}

GwProfileValue GwProfile::value_at(int i) const
{
    Section* s = current_section();
    if (s && i >= 0)
        for (const Line& l : s->lines)
            if (l.is_key && i-- == 0)
                return GwProfileValue(GwString(l.value));
    return GwProfileValue();
}
