// The kit's text editor: a plain-text control with syntax colouring by a named syntax class,
// a marked line, search, edit commands and editor settings from a profile file.
#pragma once

#include <string>
#include <vector>

#include "gw/gwcore.h"

// Token kinds a syntax class hands to the editor.
enum GwTokenKind : int
{
    GwTOKEN_KEYWORD = 0,
    GwTOKEN_DIRECTIVE = 1,
    GwTOKEN_NUMBER = 2,
    GwTOKEN_COMMENT = 3,
    GwTOKEN_CHAR = 5,
    GwTOKEN_STRING = 6,
    GwTOKEN_PLAIN = 7,
    GwTOKEN_ERROR = 8,
    GwTOKEN_KIND_COUNT = 9
};

// Character classes of the kit's standard tokeniser.
enum GwCharClass : int
{
    GwCC_WORD = 0,         // letters, digits, '_'
    GwCC_IDENT_START = 1,  // letters, '_'
    GwCC_QUOTE = 5,        // '
    GwCC_COMMENT = 6,      // starts a line comment
    GwCC_BLOCK_END = 7,    // '*'
    GwCC_NUMBER_START = 8, // '.'
    GwCC_DIRECTIVE = 9,    // '#'
    GwCC_LINE_END = 11,    // '\0', '\n'
    GwCC_ESCAPE = 12,      // '\\'
    GwCC_OPERATOR = 14,    // + - * / % = < > ! & | ^ ~ ?
    GwCC_BLOCK_START = 16,
    GwCC_PUNCT = 17, // ( ) [ ] { } , : .
    GwCC_DIGIT = 19,
    GwCC_OTHER1 = 20,
    GwCC_OTHER2 = 22,
    GwCC_DQUOTE = 24, // "
    GwCC_BLANK = 26,  // ' ', '\t'
    GwCC_PREFIX = 27  // a quoted text's prefix (none by default)
};

// A syntax class: tells the editor how a line divides into tokens.
class GwSyntax
{
public:
    struct Token
    {
        int pos;
        int length;
        int type;
    };

    virtual ~GwSyntax();
    virtual GwSyntax* NewInstance() const = 0;
    virtual const char* SyntaxName() const = 0;
    virtual int is_character_class(int c, int cls) const;
    virtual int is_directive(const char* text, int length) const;
    virtual int read_identifier(const char* text) const;
    virtual int read_number(const char* text) const;
    // The token at pos in the state carried in; stores its kind and length and returns the
    // continuation flag (1: the token goes on in the next line).
    virtual int NextToken(void* context, const char* line, int state, int pos, int* type, int* length);

    // Every token of one line, in order (plain runs included); what the editor colours.
    std::vector<Token> Tokens(const char* line);
};

using GwSyntaxFactory = GwSyntax* (*)();

// The registry of syntax classes: a descriptor lives as long as its class is offered.
class GwSyntaxClassDescr
{
public:
    GwSyntaxClassDescr(const char* name, const char* text, GwSyntaxFactory factory);
    ~GwSyntaxClassDescr();
    GwSyntaxClassDescr(const GwSyntaxClassDescr&) = delete;
    GwSyntaxClassDescr& operator=(const GwSyntaxClassDescr&) = delete;
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    GwSyntax* create() const { return factory_ ? factory_() : nullptr; }
    static const GwSyntaxClassDescr* find(const char* name);

private:
    std::string name_, text_;
    GwSyntaxFactory factory_;
};

class GwTextEditor : public GwControl
{
public:
    GwTextEditor(int cls, const std::string& name, GwCore* parent);
    ~GwTextEditor() override;

    GwString text() const;
    int set_text(const char* text);
    int set_text(const GwString& t) { return set_text(t.c_str()); }
    GwString selected_text() const;
    int select_all(int on);
    // Puts text in place of the selection (or at the cursor); the flags are kept for the callers'
    // sake: the insert is always one undo step and leaves the cursor after the text.
    int insert_text(const char* text, int a = 1, int b = 1, int c = 1);
    int cut();
    int copy();
    int paste();
    int delete_selection();
    int undo(int steps = 1);
    int is_modified() const;
    int set_modified(int on);
    // Searches forward from the cursor (with wrap when asked) and selects the match; 1 found.
    int find_text(const char* what, int caseSensitive = 1, int wrap = 0);
    // Lines and columns count from 0.
    int cursor(int* line, int* column) const;
    int set_cursor(int line, int column);
    int line_count() const;
    // A marked line (from 1; 0 removes the mark).
    int set_line_mark(int line);
    int line_mark() const;

    int set_syntax(const char* name);
    GwString syntax_name() const;
    // Editor settings from a profile: section "Editor" (Font, TabWidth), section "Colors"
    // (Keyword, Directive, Number, Comment, Char, String, Plain, Error as #rrggbb). A missing
    // file keeps the defaults; 1 when the file was read.
    int load_parameters(const char* profilePath);
    int set_font(const char* fontName);
    int set_word_wrap(int on);
    int set_scroll_bars(int on);
    int set_selection_margin(int a, int b);
    int set_background(const char* colorName);
    // The colour (#rrggbb) of a token kind.
    GwString token_color(int kind) const;
    // The kinds the highlighter gave the characters of a line (tests, printing).
    std::vector<int> line_kinds(int line) const;

    static GwString clipboard_text();
    static void set_clipboard_text(const char* text);
};
