/*
 * Runs a plain-text editor on a Qt text widget and colours it line by line through a replaceable
 * syntax object. GwTextEditor's methods look up their widget with W() on entry and give 0 or an
 * empty result when there is none. Text flows from the document through GwHighlighter into
 * GwSyntax::Tokens, and the token kinds come back as formats on each block's layout. Edits are
 * coloured at once, while a whole new text is coloured in portions by a timer, with each block's
 * user state telling whether it still waits. The widget owns both syntax and highlighter, and the
 * highlighter has to go first because it reads the syntax through its owner.
 */
#include "gw/gwtexteditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cctype>
#include <cstring>
#include <map>

#include "gw/gwcore_p.h"
#include "gw/gwprofile.h"
#include "gw/gwrcmgr.h"

// ---- syntax classes ---------------------------------------------------------------------------------

GwSyntax::~GwSyntax() = default;

// Characters above 127 match none of the classes here, whether char is signed or not, because of
// the cast to unsigned char. One character can belong to several classes: '.' answers both
// GwCC_NUMBER_START and GwCC_PUNCT, so a tokeniser must ask in the order it prefers. The classes
// that return 0 match nothing until a derived syntax overrides this method.
int GwSyntax::is_character_class(int ch, int cls) const
{
    unsigned char c = (unsigned char)ch;
    bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool dig = c >= '0' && c <= '9';
    switch (cls)
    {
    case GwCC_WORD:
        return alpha || dig;
    case GwCC_IDENT_START:
        return alpha;
    case GwCC_QUOTE:
        return c == '\'';
    case GwCC_COMMENT:
        return 0;
    case GwCC_BLOCK_END:
        return c == '*';
    case GwCC_NUMBER_START:
        return c == '.';
    case GwCC_DIRECTIVE:
        return c == '#';
    case GwCC_LINE_END:
        return c == 0 || c == '\n';
    case GwCC_ESCAPE:
        return c == '\\';
    case GwCC_OPERATOR:
        // strchr also finds the terminating zero of its string, so without the test of c the end
        // of a line would count as an operator.
        return c && std::strchr("+-*/%=<>!&|^~?", c) != nullptr;
    case GwCC_BLOCK_START:
        return 0;
    case GwCC_PUNCT:
        return c && std::strchr("()[]{},:.", c) != nullptr;
    case GwCC_DIGIT:
        return dig;
    case GwCC_DQUOTE:
        return c == '"';
    case GwCC_BLANK:
        return c == ' ' || c == '\t';
    case GwCC_PREFIX:
        return 0;
    default:
        return 0;
    }
}

int GwSyntax::is_directive(const char*, int) const
{
    return 0;
}

// Returns the length of the identifier at text, 0 when none starts there. Both tests go through
// the virtual is_character_class, so a syntax that widens its word characters changes this scan
// too. For "ab1+" the result is 3.
int GwSyntax::read_identifier(const char* text) const
{
    if (!text || !is_character_class(text[0], GwCC_IDENT_START))
        return 0;
    int n = 1;
    while (text[n] && is_character_class(text[n], GwCC_WORD))
        ++n;
    return n;
}

// Returns the length of a decimal number with at most one point, and no sign or exponent. "12.5x"
// gives 4, "7." gives 2, ".5" gives 2, and a lone "." gives 0 because a digit is needed on at
// least one side. In "1.2.3" the scan stops at the second point with 3.
int GwSyntax::read_number(const char* text) const
{
    if (!text)
        return 0;
    int n = 0;
    bool digits = false;
    while (text[n] >= '0' && text[n] <= '9')
        ++n, digits = true;
    if (text[n] == '.')
    {
        // The fraction is scanned with its own index, so n still stands before the point if no
        // digit turns up on either side.
        int k = n + 1;
        bool frac = false;
        while (text[k] >= '0' && text[k] <= '9')
            ++k, frac = true;
        if (digits || frac)
        {
            n = k;
            digits = true;
        }
    }
    return digits ? n : 0;
}

// The plain fallback tokeniser: identifiers and single characters are GwTOKEN_PLAIN, numbers
// GwTOKEN_NUMBER. It keeps nothing between lines and so returns 0. pos may be at most the line's
// length, since only negative values are checked; at the terminating zero the length comes out as
// 0.
int GwSyntax::NextToken(void*, const char* line, int state, int pos, int* type, int* length)
{
    // Both results get a defined value before the arguments are checked, so a refused call doesn't
    // leave the caller with uninitialised ones.
    if (type)
        *type = state;
    if (length)
        *length = 0;
    if (!line || pos < 0)
        return 0;
    const char* p = line + pos;
    int n = read_identifier(p);
    int t = GwTOKEN_PLAIN;
    // A number is tried only where no identifier starts, so the digit in "x1" stays part of the
    // identifier.
    if (n == 0 && (n = read_number(p)) > 0)
        t = GwTOKEN_NUMBER;
    if (n == 0)
        n = *p ? 1 : 0;
    if (type)
        *type = t;
    if (length)
        *length = n;
    return 0;
}

// Walks the line with NextToken and joins neighbouring plain tokens, which keeps the number of
// format ranges low. With the base tokeniser "a+12" becomes one plain token of length 2 at 0 and a
// number of length 2 at 2. Each call starts in GwTOKEN_PLAIN and the continuation flag is dropped,
// so a token can't run on into the next line. The tokens cover the line without gaps, and null
// gives an empty list.
std::vector<GwSyntax::Token> GwSyntax::Tokens(const char* line)
{
    std::vector<Token> out;
    if (!line)
        return out;
    int len = (int)std::strlen(line);
    int pos = 0;
    while (pos < len)
    {
        int type = GwTOKEN_PLAIN, n = 0;
        NextToken(nullptr, line, GwTOKEN_PLAIN, pos, &type, &n);
        if (n <= 0)
            n = 1; // a token of no length: the character stands alone
        // An overridden NextToken may report more than the line holds; the cut keeps the ranges
        // inside the block.
        if (pos + n > len)
            n = len - pos;
        if (!out.empty() && out.back().type == type && type == GwTOKEN_PLAIN)
            out.back().length += n;
        else
            out.push_back({pos, n, type});
        pos += n;
    }
    return out;
}

// A static inside a function is built at its first use, so descriptors that are global objects can
// register whatever the order in which source files are initialised. It is also finished before
// such a descriptor's constructor is, and is therefore destroyed after it.
static std::map<std::string, GwSyntaxClassDescr*>& syntax_registry()
{
    static std::map<std::string, GwSyntaxClassDescr*> r;
    return r;
}

// A later descriptor with the same name takes the earlier one's place in the registry.
GwSyntaxClassDescr::GwSyntaxClassDescr(const char* name, const char* text, GwSyntaxFactory factory)
    : name_(name ? name : ""), text_(text ? text : ""), factory_(factory)
{
    syntax_registry()[name_] = this;
}

GwSyntaxClassDescr::~GwSyntaxClassDescr()
{
    auto& r = syntax_registry();
    auto it = r.find(name_);
    // The name may meanwhile belong to a newer descriptor, whose registration must survive the end
    // of this one.
    if (it != r.end() && it->second == this)
        r.erase(it);
}

// Null is looked up as the empty name. The result points at the registered descriptor itself and
// is valid only while that lives.
const GwSyntaxClassDescr* GwSyntaxClassDescr::find(const char* name)
{
    auto& r = syntax_registry();
    auto it = r.find(name ? name : "");
    return it == r.end() ? nullptr : it->second;
}

// ---- the widget -------------------------------------------------------------------------------------

namespace
{
// Both tables are indexed by GwTokenKind, so their order must follow the enum. Index 4 has no
// enumerator; its entries only hold the place so that the later kinds line up.
const char* kKindKeys[GwTOKEN_KIND_COUNT] = {"Keyword", "Directive", "Number", "Comment", "Kind4",
                                             "Char",    "String",    "Plain",  "Error"};
const char* kKindDefaults[GwTOKEN_KIND_COUNT] = {"#0000c0", "#800080", "#008080", "#008000", "#000000",
                                                 "#a00000", "#a00000", "#000000", "#ff0000"};

class GwTextEditWidget;

// A block highlighted carries this state; any other (a new block's -1) waits to be highlighted.
constexpr int kBlockHighlighted = 1;

// Line by line highlighting (a line's tokens depend on the line alone), written straight into the
// blocks' layouts. The blocks an edit touched are highlighted at once; a text set as a whole is
// left for later (see GwTextEditWidget), since a layout per block of a long program costs more
// than the text itself.
class GwHighlighter
{
public:
    GwHighlighter(QTextDocument* doc, GwTextEditWidget* w) : doc(doc), owner(w)
    {
        // The lambda holds this and the connection has no context object to end it, so the
        // destructor must disconnect by hand; otherwise an edit would call into a deleted
        // highlighter.
        conn = QObject::connect(doc, &QTextDocument::contentsChange,
                                [this](int from, int, int added) { changed(from, added); });
    }
    ~GwHighlighter() { QObject::disconnect(conn); }
    GwHighlighter(const GwHighlighter&) = delete;
    GwHighlighter& operator=(const GwHighlighter&) = delete;
    // Highlights a block that waits; the caller marks the document's contents dirty once for a
    // run of blocks (per block that costs the whole document's layout each time). True when the
    // block waited.
    bool catchUp(QTextBlock b)
    {
        if (!b.isValid() || b.userState() == kBlockHighlighted)
            return false;
        apply(b);
        return true;
    }
    // Every block again (the colours changed).
    void rehighlight()
    {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            apply(b);
        doc->markContentsDirty(0, doc->characterCount());
    }
    // While a whole text is set its blocks are left for later.
    bool bulk = false;

private:
    // Colours the blocks from the one holding from to the one holding from + added, then reports
    // them dirty in one go. A pure deletion has added == 0, so just the block left at that place
    // is done again.
    void changed(int from, int added)
    {
        if (bulk)
            return;
        QTextBlock b = doc->findBlock(from);
        QTextBlock last = doc->findBlock(from + added);
        // The end of the change can lie beyond the last valid position, where findBlock gives no
        // block.
        if (!last.isValid())
            last = doc->lastBlock();
        if (!b.isValid())
            return;
        const int start = b.position();
        int end = start;
        for (; b.isValid(); b = b.next())
        {
            apply(b);
            end = b.position() + b.length();
            if (b == last)
                break;
        }
        doc->markContentsDirty(start, end - start);
    }
    void apply(QTextBlock b);
    QTextDocument* doc;
    GwTextEditWidget* owner;
    QMetaObject::Connection conn;
};

// The Qt side of the editor. Its members are open to GwHighlighter and GwTextEditor, which keep to
// two rules: changed colours require formatsReady to be cleared, and a changed markLine requires
// updateMark().
class GwTextEditWidget : public QPlainTextEdit
{
public:
    GwTextEditWidget()
    {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setFont(gw_fixed_font());
        for (int k = 0; k < GwTOKEN_KIND_COUNT; ++k)
            colors[k] = QColor(kKindDefaults[k]);
    }
    // Runs before the base class takes the document down, so the highlighter can still disconnect
    // from it.
    ~GwTextEditWidget() override
    {
        delete highlighter;
        delete syntax;
    }
    // A long text: the first screenful is highlighted as it is set, the blocks shown later as they
    // come into view, and the rest in small steps while the event loop is idle, so the time to
    // open grows with the text's length and the window answers meanwhile.
    static constexpr int kFirstBlocks = 400;
    static constexpr int kStepBlocks = 1500;
    // For a text of 3000 lines, blocks 0 to 399 are coloured here, the first timer step does 400
    // to 1899 and the second the rest, which stops the timer. Up to 400 lines are finished at once
    // and need no timer.
    void setTextLazily(const QString& text)
    {
        if (!highlighter)
        {
            setPlainText(text);
            return;
        }
        // Without this flag the contentsChange signal from setPlainText would have changed()
        // colour the whole text at once.
        highlighter->bulk = true;
        setPlainText(text);
        highlighter->bulk = false;
        QTextBlock b = document()->begin();
        catchUpRun(b, kFirstBlocks);
        nextPending = kFirstBlocks;
        if (b.isValid())
            startCatchUp();
    }
    // The timer and the scroll bar connection are made on the first call only, so later texts
    // restart the timer without piling up connections. An interval of 0 lets a step run whenever
    // the event loop has nothing else to handle.
    void startCatchUp()
    {
        if (!catchUpTimer)
        {
            catchUpTimer = new QTimer(this);
            catchUpTimer->setInterval(0);
            QObject::connect(catchUpTimer, &QTimer::timeout, this, [this] { catchUpStep(); });
            QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
                             [this] { catchUpVisible(); });
        }
        catchUpTimer->start();
    }
    // The visible blocks come first, because the user may have scrolled far ahead of nextPending.
    // Blocks coloured that way are skipped when the sequential pass reaches them, but still count
    // towards its step.
    void catchUpStep()
    {
        catchUpVisible();
        QTextBlock b = document()->findBlockByNumber(nextPending);
        catchUpRun(b, kStepBlocks);
        nextPending = b.isValid() ? b.blockNumber() : document()->blockCount();
        if (!b.isValid() && catchUpTimer)
            catchUpTimer->stop();
    }
    // Up to n blocks from b on; b ends after the last one looked at.
    void catchUpRun(QTextBlock& b, int n)
    {
        if (!highlighter)
            return;
        int from = -1, to = -1;
        for (; b.isValid() && n > 0; b = b.next(), --n)
            if (highlighter->catchUp(b))
            {
                if (from < 0)
                    from = b.position();
                to = b.position() + b.length();
            }
        // One range from the first to the last block coloured, including finished blocks between
        // them. If nothing waited, the layout is left alone.
        if (from >= 0)
            document()->markContentsDirty(from, to - from);
    }
    // The blocks in view, highlighted before they are painted again.
    void catchUpVisible()
    {
        // Two rows extra cover lines cut off at the top and bottom: a height of 500 with lines of
        // 16 gives 31 + 2 = 33. With word wrap a block can fill several rows, so this is an upper
        // bound. The max() guards the division against a font height of 0.
        const int rows = viewport()->height() / std::max(1, fontMetrics().height()) + 2;
        QTextBlock b = firstVisibleBlock();
        catchUpRun(b, rows);
    }
    // A taller view reveals blocks without the scroll bar's value having to change, so the scroll
    // connection alone would miss them.
    void resizeEvent(QResizeEvent* e) override
    {
        QPlainTextEdit::resizeEvent(e);
        catchUpVisible();
    }
    QTimer* catchUpTimer = nullptr;
    int nextPending = 0;
    // The format of a token kind, made once per colour (a line has several tokens).
    const QTextCharFormat& format(int kind)
    {
        if (!formatsReady)
        {
            for (int k = 0; k < GwTOKEN_KIND_COUNT; ++k)
            {
                QTextCharFormat f;
                f.setForeground(colors[k]);
                // The kind travels inside the format so that line_kinds() can read it back. The
                // colour couldn't serve for that: Char and String share #a00000 by default.
                f.setProperty(QTextFormat::UserProperty, k);
                if (k == GwTOKEN_KEYWORD || k == GwTOKEN_DIRECTIVE)
                    f.setFontWeight(QFont::Bold);
                if (k == GwTOKEN_COMMENT)
                    f.setFontItalic(true);
                if (k == GwTOKEN_ERROR)
                    f.setFontUnderline(true);
                formats[k] = f;
            }
            formatsReady = true;
        }
        return formats[kind];
    }
    QTextCharFormat formats[GwTOKEN_KIND_COUNT];
    bool formatsReady = false;
    // Nothing to paste is no paste: Qt's text control reads the first format of the pasted data
    // without looking whether there is one (Ctrl+V with an empty clipboard)
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && !source->formats().isEmpty())
            QPlainTextEdit::insertFromMimeData(source);
    }
    // Ctrl+Y redoes too, besides the platform's own redo key
    void keyPressEvent(QKeyEvent* e) override
    {
        // The keypad flag is masked out, and the comparison is exact, so Ctrl+Shift+Y goes on to
        // Qt.
        if (e->key() == Qt::Key_Y && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
        {
            redo();
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    // Takes ownership of s, which may be null for a text without colouring. The old highlighter
    // goes before the old syntax, and the new one is made only after syntax is set, so an edit
    // isn't tokenised with a deleted object.
    void setSyntax(GwSyntax* s, const std::string& name)
    {
        delete highlighter;
        highlighter = nullptr;
        delete syntax;
        syntax = s;
        syntaxName = name;
        if (syntax)
        {
            highlighter = new GwHighlighter(document(), this);
            // a text already there is highlighted as if it had just been set
            QTextBlock b = document()->begin();
            catchUpRun(b, kFirstBlocks);
            nextPending = kFirstBlocks;
            if (b.isValid())
                startCatchUp();
        }
    }
    // setViewportMargins is protected in Qt; this opens it to GwTextEditor.
    void setMargins(int left, int right) { setViewportMargins(left, 0, right, 0); }
    // markLine counts from 1 and blocks from 0, so mark 5 colours block 4. The list handed to Qt
    // replaces the former one, which is how an empty list removes the mark, also when the line
    // doesn't exist in the text.
    void updateMark()
    {
        QList<QTextEdit::ExtraSelection> sel;
        if (markLine > 0)
        {
            QTextBlock b = document()->findBlockByNumber(markLine - 1);
            if (b.isValid())
            {
                QTextEdit::ExtraSelection es;
                es.format.setBackground(QColor("#ffe080"));
                // With this property Qt paints the whole row although the cursor selects nothing.
                es.format.setProperty(QTextFormat::FullWidthSelection, true);
                es.cursor = QTextCursor(b);
                sel.append(es);
            }
        }
        setExtraSelections(sel);
    }

    GwSyntax* syntax = nullptr;
    std::string syntaxName;
    GwHighlighter* highlighter = nullptr;
    QColor colors[GwTOKEN_KIND_COUNT];
    int markLine = 0;
};

// Stands below the widget class because it needs its complete definition.
void GwHighlighter::apply(QTextBlock b)
{
    QList<QTextLayout::FormatRange> ranges;
    if (owner->syntax)
    {
        // one 8-bit character per QChar: positions map across
        const std::string line = gw_qs(b.text());
        for (const GwSyntax::Token& t : owner->syntax->Tokens(line.c_str()))
        {
            // The kind comes from a syntax class and becomes an array index in format(), so values
            // outside the table are dropped here.
            if (t.type < 0 || t.type >= GwTOKEN_KIND_COUNT || t.length <= 0)
                continue;
            QTextLayout::FormatRange r;
            r.start = t.pos;
            r.length = t.length;
            r.format = owner->format(t.type);
            ranges.append(r);
        }
    }
    // Layout formats affect only the display: they add no undo step, leave the modified flag alone
    // and don't raise contentsChange, so changed() isn't called again from here.
    b.layout()->setFormats(ranges);
    b.setUserState(kBlockHighlighted);
}

// Null when c is null or its widget is not this editor; the public methods turn that into 0 or an
// empty value.
GwTextEditWidget* W(const GwCore* c)
{
    return c ? dynamic_cast<GwTextEditWidget*>(c->impl()->w.data()) : nullptr;
}
} // namespace

// The signals stay unconnected until gw_wire_texteditor is called for the same object.
QWidget* gw_make_texteditor(GwCore*)
{
    return new GwTextEditWidget;
}

// Translates Qt signals into the kit's callbacks. It should run once per widget, since a second
// run would fire each callback twice. The connections have w as context and end with it.
void gw_wire_texteditor(GwCore* c)
{
    auto* w = W(c);
    if (!w)
        return;
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [c]() { c->fire(GwCB_VALUE); });
    QObject::connect(w, &QPlainTextEdit::cursorPositionChanged, w,
                     [c, w]()
                     {
                         // value carries the line and value2 the column, both from 0, the same
                         // numbers that cursor() returns.
                         GwEvent ev(GwCB_POSITION);
                         QTextCursor cur = w->textCursor();
                         ev.set_value(cur.blockNumber());
                         ev.set_value2(cur.positionInBlock());
                         c->fire(ev);
                     });
    // Suppresses Qt's own edit menu; the request reaches the program as a press of button 2
    // instead.
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, w,
                     [c](const QPoint& p)
                     {
                         GwEvent ev(GwCB_BUTTON);
                         ev.set_point(GwPoint(p.x(), p.y()));
                         ev.set_button(2);
                         ev.set_state(GwSTATE_PRESSED | GwSTATE_CONTEXT);
                         c->fire(ev);
                     });
}

// ---- GwTextEditor -----------------------------------------------------------------------------------

GwTextEditor::GwTextEditor(int cls, const std::string& name, GwCore* parent) : GwControl(cls, name, parent) {}
GwTextEditor::~GwTextEditor() = default;

GwString GwTextEditor::text() const
{
    auto* w = W(this);
    return w ? GwString(gw_qs(w->toPlainText())) : GwString();
}

// Null sets an empty text. The GwCB_VALUE callback runs inside this call, before the modified flag
// is cleared and the mark is drawn.
int GwTextEditor::set_text(const char* t)
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->setTextLazily(gw_qs(std::string(t ? t : "")));
    w->document()->setModified(false);
    // The mark is kept as a line number and survives the change of text, so its highlight is built
    // again for the new blocks. In a text that is too short nothing is drawn, but line_mark()
    // still returns the number.
    w->updateMark();
    return 1;
}

GwString GwTextEditor::selected_text() const
{
    auto* w = W(this);
    if (!w)
        return GwString();
    QString s = w->textCursor().selectedText();
    // Qt separates the lines of a selection with U+2029; it is replaced while the text is still
    // Unicode.
    s.replace(QChar::ParagraphSeparator, QChar('\n'));
    return GwString(gw_qs(s));
}

int GwTextEditor::select_all(int on)
{
    auto* w = W(this);
    if (!w)
        return 0;
    if (on)
        w->selectAll();
    else
    {
        // textCursor() returns a copy, so the change takes effect only through setTextCursor. The
        // cursor itself stays where it was.
        QTextCursor c = w->textCursor();
        c.clearSelection();
        w->setTextCursor(c);
    }
    return 1;
}

int GwTextEditor::insert_text(const char* t, int, int, int)
{
    auto* w = W(this);
    if (!w)
        return 0;
    QTextCursor c = w->textCursor();
    // The edit block binds the removal of the selection and the insertion together for undo.
    c.beginEditBlock();
    c.insertText(gw_qs(std::string(t ? t : "")));
    c.endEditBlock();
    w->setTextCursor(c);
    return 1;
}

int GwTextEditor::cut()
{
    auto* w = W(this);
    return w ? (w->cut(), 1) : 0;
}
int GwTextEditor::copy()
{
    auto* w = W(this);
    return w ? (w->copy(), 1) : 0;
}
// Inserts the clipboard's plain text through a cursor, so the widget's mime data overrides are not
// involved. It returns 1 even when the clipboard holds no text.
int GwTextEditor::paste()
{
    auto* w = W(this);
    if (!w)
        return 0;
    QTextCursor c = w->textCursor();
    c.insertText(QApplication::clipboard()->text());
    w->setTextCursor(c);
    return 1;
}
// Works on a copy of the cursor, which is enough because the deletion happens in the shared
// document. With nothing selected it changes nothing and still returns 1.
int GwTextEditor::delete_selection()
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->textCursor().removeSelectedText();
    return 1;
}
int GwTextEditor::undo(int steps)
{
    auto* w = W(this);
    if (!w)
        return 0;
    // A count below 1 is one step. Steps beyond the start of the undo history do nothing.
    for (int i = 0; i < (steps < 1 ? 1 : steps); ++i)
        w->undo();
    return 1;
}
int GwTextEditor::is_modified() const
{
    auto* w = W(this);
    return w && w->document()->isModified() ? 1 : 0;
}
int GwTextEditor::set_modified(int on)
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->document()->setModified(on != 0);
    return 1;
}

// A hit moves the cursor to the match, so calling again finds the next one. An empty or null
// pattern is refused.
int GwTextEditor::find_text(const char* what, int caseSensitive, int wrap)
{
    auto* w = W(this);
    if (!w || !what || !*what)
        return 0;
    QTextDocument::FindFlags f;
    if (caseSensitive)
        f |= QTextDocument::FindCaseSensitively;
    QString q = gw_qs(std::string(what));
    if (w->find(q, f))
        return 1;
    if (!wrap)
        return 0;
    // The second search covers the text from its start, including what the first had passed. If it
    // fails too, the cursor stays at the start of the text.
    QTextCursor c = w->textCursor();
    c.movePosition(QTextCursor::Start);
    w->setTextCursor(c);
    return w->find(q, f) ? 1 : 0;
}

int GwTextEditor::cursor(int* line, int* column) const
{
    auto* w = W(this);
    if (!w)
        return 0;
    QTextCursor c = w->textCursor();
    if (line)
        *line = c.blockNumber();
    if (column)
        *column = c.positionInBlock();
    return 1;
}

// Values outside the text are moved to the nearest valid place instead of being refused: a line
// past the end becomes the last one, negative values become 0.
int GwTextEditor::set_cursor(int line, int column)
{
    auto* w = W(this);
    if (!w)
        return 0;
    QTextBlock b = w->document()->findBlockByNumber(line < 0 ? 0 : line);
    if (!b.isValid())
        b = w->document()->lastBlock();
    QTextCursor c(b);
    int col = column < 0 ? 0 : column;
    // A block's length includes its separator, so "abc" has length 4 and column 9 becomes 3, just
    // behind the 'c'.
    if (col > b.length() - 1)
        col = b.length() - 1;
    c.setPosition(b.position() + col);
    w->setTextCursor(c);
    w->ensureCursorVisible();
    return 1;
}

// An empty text has one line, so 0 means there is no widget.
int GwTextEditor::line_count() const
{
    auto* w = W(this);
    return w ? w->document()->blockCount() : 0;
}

int GwTextEditor::set_line_mark(int line)
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->markLine = line < 0 ? 0 : line;
    w->updateMark();
    return 1;
}

int GwTextEditor::line_mark() const
{
    auto* w = W(this);
    return w ? w->markLine : 0;
}

// An unknown name isn't without effect: it takes the present syntax away and returns 0.
int GwTextEditor::set_syntax(const char* name)
{
    auto* w = W(this);
    if (!w)
        return 0;
    const GwSyntaxClassDescr* d = GwSyntaxClassDescr::find(name);
    if (!d)
    {
        w->setSyntax(nullptr, std::string());
        return 0;
    }
    w->setSyntax(d->create(), d->name());
    return 1;
}

GwString GwTextEditor::syntax_name() const
{
    auto* w = W(this);
    return w ? GwString(w->syntaxName) : GwString();
}

// A colour that is missing or that QColor can't read leaves the present one in place, so a profile
// may name just a few kinds.
int GwTextEditor::load_parameters(const char* profilePath)
{
    auto* w = W(this);
    if (!w || !profilePath)
        return 0;
    GwProfile p(profilePath);
    if (!p.is_loaded())
        return 0;
    for (int k = 0; k < GwTOKEN_KIND_COUNT; ++k)
    {
        GwString v = p.value("Colors", kKindKeys[k]).string();
        QColor col(gw_qs(v.str()));
        if (!v.is_empty() && col.isValid())
            w->colors[k] = col;
    }
    // Must come before rehighlight(), which would otherwise hand out the cached formats with the
    // old colours.
    w->formatsReady = false;
    int tab = p.value("Editor", "TabWidth").to_int();
    if (tab > 0)
        w->setTabStopDistance(tab * w->fontMetrics().horizontalAdvance(' '));
    GwString font = p.value("Editor", "Font").string();
    if (!font.is_empty())
        set_font(font.c_str());
    // The layouts hold copies of the formats, so new colours show only after the blocks are
    // written again. This does all blocks at once, including those still waiting for the timer.
    if (w->highlighter)
        w->highlighter->rehighlight();
    return 1;
}

// A name that can't be resolved or parsed selects the fixed default font, and the call still
// returns 1.
int GwTextEditor::set_font(const char* fontName)
{
    auto* w = W(this);
    if (!w || !fontName)
        return 0;
    std::string named = gw_def_mgr()->font_form(fontName);
    QFont f = gw_fixed_font();
    if (!named.empty())
    {
        // Parsed into a second font so that a failed attempt leaves the default untouched.
        QFont g;
        if (g.fromString(gw_qs(named)))
            f = g;
    }
    w->setFont(f);
    return 1;
}

// Wrapping changes only the display; line numbers, marks and cursor() keep counting blocks.
int GwTextEditor::set_word_wrap(int on)
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return 1;
}

// A hidden scroll bar still exists and changes its value, so colouring on scroll goes on working.
int GwTextEditor::set_scroll_bars(int on)
{
    auto* w = W(this);
    if (!w)
        return 0;
    Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    w->setHorizontalScrollBarPolicy(p);
    w->setVerticalScrollBarPolicy(p);
    return 1;
}

// Margins come in units of 4 pixels: 3 gives 12. Zero and negative values give no margin.
int GwTextEditor::set_selection_margin(int a, int b)
{
    auto* w = W(this);
    if (!w)
        return 0;
    w->setMargins(a > 0 ? a * 4 : 0, b > 0 ? b * 4 : 0);
    return 1;
}

// A name without an entry in the definitions is tried as a Qt colour itself. If that fails too,
// the background stays and 0 is returned.
int GwTextEditor::set_background(const char* colorName)
{
    auto* w = W(this);
    if (!w || !colorName)
        return 0;
    std::string named = gw_def_mgr()->color_spec(colorName);
    QColor c(gw_qs(named.empty() ? std::string(colorName) : named));
    if (!c.isValid())
        return 0;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    return 1;
}

GwString GwTextEditor::token_color(int kind) const
{
    auto* w = W(this);
    if (!w || kind < 0 || kind >= GwTOKEN_KIND_COUNT)
        return GwString();
    return GwString(gw_qs(w->colors[kind].name()));
}

// Gives one kind per character, without the line's separator. Where the syntax keeps the base
// tokeniser, "a 12" gives 7, 7, 2, 2. A line that doesn't exist gives an empty list.
std::vector<int> GwTextEditor::line_kinds(int line) const
{
    std::vector<int> out;
    auto* w = W(this);
    if (!w)
        return out;
    QTextBlock b = w->document()->findBlockByNumber(line);
    if (!b.isValid())
        return out;
    // catchUpRun moves the block it is given, so it gets a copy while b stays on the line asked
    // for. The run itself is needed because the line may still be waiting for its colours.
    QTextBlock run = b;
    w->catchUpRun(run, 1);
    out.assign((std::size_t)(b.length() > 0 ? b.length() - 1 : 0), GwTOKEN_PLAIN);
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
    {
        QVariant v = r.format.property(QTextFormat::UserProperty);
        if (!v.isValid())
            continue;
        for (int i = r.start; i < r.start + r.length && i < (int)out.size(); ++i)
            out[(std::size_t)i] = v.toInt();
    }
    return out;
}

GwString GwTextEditor::clipboard_text()
{
    return GwString(gw_qs(QApplication::clipboard()->text()));
}

void GwTextEditor::set_clipboard_text(const char* text)
{
    QApplication::clipboard()->setText(gw_qs(std::string(text ? text : "")));
}
