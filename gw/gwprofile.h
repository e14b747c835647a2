// GwProfile: ini files of [sections] holding key=value lines.
//
// Section and key names compare without regard to letter case; the spelling
// in the file is kept.  Lines starting with ';' or '#', blank lines and
// anything else that is no key line are kept as they stand, and so are the
// sections and keys that nobody changed, in their order: a save rewrites only
// the lines that were set.  Keys and values are taken without the blanks
// around them.  Files are read with LF or CR LF line ends and written with
// CR LF, through a temporary file beside the target that is renamed over it
// only when it was written completely.
//
// One section is the current one (set_section); the key operations work on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gw/gwgeom.h"
#include "gw/gwstring.h"

class GwProfileValue
{
public:
    // The value of a key that is not there.
    GwProfileValue() = default;
    GwProfileValue(const char* text);
    GwProfileValue(const GwString& text) : text_(text), present_(true) {}
    explicit GwProfileValue(int v) : text_(v), present_(true) {}
    explicit GwProfileValue(long v) : text_(v), present_(true) {}
    explicit GwProfileValue(unsigned long v) : text_(v), present_(true) {}
    explicit GwProfileValue(double v) : text_(v), present_(true) {}
    // "x,y,width,height".
    explicit GwProfileValue(const GwRectangle& r);

    // False when the key was missing.
    bool exists() const { return present_; }
    bool is_null() const { return !present_; }
    // Missing or empty.
    bool is_empty() const { return text_.is_empty(); }

    GwString string() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    operator GwString() const { return text_; }

    // GwAtoi / GwAtof of the text (0 for a missing key).
    int to_int() const { return text_.to_int(); }
    long to_long() const { return text_.to_long(); }
    unsigned long to_ulong() const { return text_.to_ulong(); }
    double to_double() const { return text_.to_double(); }
    // Four numbers separated by commas or blanks; false (r unchanged) when
    // the text does not hold four.
    bool to_rectangle(GwRectangle& r) const;
    GwRectangle to_rectangle() const;

private:
    GwString text_;
    bool present_ = false;
};

class GwProfile
{
public:
    GwProfile();
    // Remembers the file name and loads the file when it can be read
    // (is_loaded tells); a missing file gives an empty profile.
    explicit GwProfile(const char* name);
    ~GwProfile();
    GwProfile(const GwProfile&) = delete;
    GwProfile& operator=(const GwProfile&) = delete;

    // Reads the file (the profile's name when path is null).  1 on success;
    // 0 when the file is missing or unreadable: the profile is then empty and
    // error() says why.  A path given becomes the profile's name.
    int load(const char* path = nullptr);
    int is_loaded() const { return loaded_; }
    // Writes the file (the profile's name when path is null; an unnamed
    // profile takes the path as its name).  1 on success; 0 on failure,
    // leaving the file on disk as it was and the profile's data unchanged.
    int save(const char* path = nullptr);
    const GwString& name() const { return name_; }
    void set_name(const char* name) { name_ = name; }
    // Why the last load or save failed: what failed, the file's path and the system's reason
    // ("cannot write /x/tamsio.ini: No space left on device").
    const GwString& error() const { return error_; }

    // Drops everything (sections, keys, comments); no section is current.
    void clear();

    // Makes the section current; with create a missing one is added at the
    // end.  1 when the section is current now, 0 when it is missing (and not
    // created) or the name cannot be a section name.
    int set_section(const char* name, int create = 0);
    const GwString& section() const { return current_; }
    int has_section(const char* name) const;
    int section_count() const;
    GwString section_name(int i) const;
    int remove_section(const char* name);

    // Key operations on the current section.
    GwProfileValue value(const char* key) const;
    GwProfileValue value(const char* section, const char* key) const;
    int has_key(const char* key) const;
    // Sets a key, adding it after the section's last key when missing (with
    // create 0 a missing key is left alone and the answer is 0).  Line breaks
    // in a value become blanks, so a value can never break the file apart; a
    // key name holding '=', a line break or nothing is refused (0).
    int set_value(const char* key, const GwProfileValue& v, int create = 1);
    int set_value(const char* key, const char* v, int create = 1);
    int set_value(const char* key, const GwString& v, int create = 1);
    int set_value(const char* key, int v, int create = 1);
    int set_value(const char* key, unsigned v, int create = 1);
    int set_value(const char* key, long v, int create = 1);
    int set_value(const char* key, unsigned long v, int create = 1);
    int set_value(const char* key, double v, int create = 1);
    int set_value(const char* key, const GwRectangle& v, int create = 1);
    int remove_key(const char* key);
    // The section's keys in file order.
    int value_count() const;
    GwString key(int i) const;
    GwProfileValue value_at(int i) const;

private:
    struct Line;
    struct Section;
    Section* find_section(const char* name) const;
    Section* current_section() const;
    Line* find_key(Section* s, const char* key) const;
    std::string render() const;
    void parse(const std::string& text);

    std::vector<std::unique_ptr<Section>> sections_; // [0] is the part before the first header
    std::string marks_; // byte-order marks the file began with, written back in front
    GwString current_;
    GwString name_;
    GwString error_;
    int loaded_ = 0;
};
