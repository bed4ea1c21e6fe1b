// The edit area: a multi-line edit control holding Windows-1252 text with CR LF between lines.
//
// One character is one byte of the document; positions count every byte, a line break counts 2.
// This is the only code that talks to the text control underneath (QScintilla).
#pragma once

#include "platform/core/codepages.h"
#include "platform/core/pieces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QsciScintillaBase;
namespace Scintilla {
class ILoader;
}

namespace platform {

class MemoEdit;
class DetachedText;

class Memo : public QWidget {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    ~Memo() override;

    // Whole text, 1252 bytes, lines separated by CR LF.
    QByteArray text() const;
    // Replaces the whole text (fast path for large texts); ignores the size limit, empties the
    // undo step and clears the modified flag. Any byte value is kept, NUL included. Without the
    // memory for it the text stays as it was (EMemoCapacity).
    void setText(const QByteArray& text);
    // Receives a text's pieces, in order; each is valid during the call only.
    using PieceSink = std::function<void(const char* data, qsizetype length)>;
    // Hands the pieces of one text to the sink it is given, from the start each time it runs.
    using TextSource = std::function<void(const PieceSink& sink)>;
    // Replaces the whole text by the 1252 text (lines separated by CR LF) that source hands over in
    // pieces cut anywhere, otherwise as setText; no copy of the whole text is made. The text stays
    // as it was until the new one is complete: whatever source throws, and running out of memory
    // (EMemoCapacity), leave it so. source runs twice, once to size the text and once to load it,
    // unless expectedLength (a file's size, when known) is large: then it runs once, and the edit
    // area makes room for the text from that length and the first piece.
    void loadText(const TextSource& source, qint64 expectedLength = 0);
    // Shows a text loaded apart from the view (DetachedLoader::load), as loadText ends; the text
    // is taken, so it shows once.
    void adoptText(DetachedText&& text);
    // Empties the text; clears the modified flag and the undo step.
    void clear();
    int textLength() const;

    // Reads the characters [from, to) (cut to the text) in 1252 pieces, without a copy of the whole
    // text: in order from `from`, or backwards from `to`. Each piece shares `overlap` characters
    // with the one read before it, so every run of up to overlap + 1 characters lies whole in one
    // piece. The reader gets a piece (valid during the call) and the position of its first
    // character, and returns false to stop.
    void readText(int from, int to, int overlap, bool backwards, const PieceReader& reader) const;
    // The text as the control holds it: each character as the UTF-8 image of its 1252 byte (1 to 3
    // bytes), so that reading needs no conversion. Its length in bytes; the byte where the
    // character at a position starts (cut to the text); the position of the character holding a byte.
    int imageLength() const;
    int imageOffset(int position) const;
    int imagePosition(int offset) const;
    // Reads the bytes [from, to) of the image (cut to it) as readText reads characters, in pieces as
    // large as the control's buffer allows; positions and overlap count bytes.
    void readImage(int from, int to, int overlap, bool backwards, const PieceReader& reader) const;
    // Replaces every character c by table[c], in one pass over the text and one load as setText
    // does. Cannot be undone (empties the undo step); the caret goes to the start; the modified
    // flag stays as it is. Without the memory for it the text stays as it was (EMemoCapacity).
    void translateText(const ByteTable& table);

    // The line list: the count leaves out an empty last line; lines are read whole.
    // The control itself also has that empty line (behind a final break, or the one line of an
    // empty text): line access, replace, delete and lineStart reach it; indexes beyond it read
    // as an empty line, change nothing and give a start of -1.
    int lineCount() const;
    QByteArray line(int index) const;
    // Replaces a line's characters, its break stays; caret at the end of the new text; sets the
    // modified flag; cannot be undone (empties the undo step). The size limit does not cut it.
    void replaceLine(int index, const QByteArray& text);
    // Puts one blank in front of each of lines first to last, or takes one from the front of each
    // of them that begins with one, in one change; returns how many blanks went in or out. The
    // caret goes to the end of the last line, the modified flag is set, nothing can be undone
    // (the undo step is emptied) and the view stays where it was; taking none out changes
    // nothing, the modified flag included. Without the memory for it the text stays as it was
    // (EMemoCapacity).
    int shiftLinesRight(int first, int last);
    int shiftLinesLeft(int first, int last);
    // Removes a line's characters and the break behind it (the last line: its characters only);
    // caret where the line began; sets the modified flag; cannot be undone.
    void deleteLine(int index);
    // Line (from 0) holding a character position; the end of the text belongs to the last line
    // (behind a final break: the empty line there). Positions outside the text are cut to it.
    int lineFromChar(int position) const;
    // Position of a line's first character.
    int lineStart(int index) const;

    // Selection: start and length; the start never lies behind the end.
    int selStart() const;
    int selLength() const;
    // Leaves a caret at position (cut to the text), not scrolled to.
    void setSelStart(int position);
    // Extends the selection from its start; caret at the end, scrolled into view. A negative
    // length selects backwards from the start.
    void setSelLength(int length);
    QByteArray selText() const;
    // Replaces the selection as one undoable step (the limit does not cut it).
    void replaceSelection(const QByteArray& text);
    void selectAll();

    // The document's modified flag, kept here (not the control's save point).
    bool modified() const;
    void setModified(bool modified);

    // Most characters typing and pasting can bring the text to; 0 means no limit.
    int maxLength() const;
    void setMaxLength(int length);

    // One-step undo: a second undo takes the first back; the text brought back is selected.
    // The step is a position: insertions merge while each continues where the last one ended (or
    // begins where the step does), runs of Backspace or Delete merge, typing over a selection is
    // one step; where the caret went in between does not matter.
    void undo();
    bool canUndo() const;

    // Clipboard commands; the clipboard speaks Unicode with this platform's line ends.
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();
    // Deletes the selection (undoable); the clipboard is not touched.
    void clearSelection();

    void setEditorFont(const QFont& font, const QColor& color);
    QFont editorFont() const;

    // The focusable widget inside (the window's focus chain and key filters use it).
    QWidget* editWidget() const;

private:
    friend class MemoEdit;
    class Impl;
    std::unique_ptr<Impl> d;
};

// A whole text in a document apart from every view, ready for a Memo to show (Memo::adoptText);
// released unshown when it goes.
class DetachedText {
public:
    DetachedText() = default;
    DetachedText(DetachedText&& other) noexcept;
    DetachedText& operator=(DetachedText&& other) noexcept;
    ~DetachedText();

private:
    friend class Memo;
    friend class DetachedLoader;
    // Loads as Memo::loadText does, into a document made through maker.
    static DetachedText load(QsciScintillaBase& maker, const Memo::TextSource& source, qint64 expectedLength);
    // The same for a text of expectedLength bytes from the size on that a thread pays for.
    static DetachedText loadInOnePass(QsciScintillaBase& maker, const Memo::TextSource& source, qint64 expectedLength);

    Scintilla::ILoader* loader_ = nullptr;
    std::vector<int> starts_;  // where each line starts, in characters
};

// Loads texts as Memo::loadText does, into documents apart from every view, on a thread other
// than the window's: made and destroyed on the window's thread, used by one thread at a time.
class DetachedLoader {
public:
    DetachedLoader();
    ~DetachedLoader();
    DetachedLoader(const DetachedLoader&) = delete;
    DetachedLoader& operator=(const DetachedLoader&) = delete;

    // Throws as Memo::loadText does; source runs on the calling thread.
    DetachedText load(const Memo::TextSource& source, qint64 expectedLength);

private:
    std::unique_ptr<QsciScintillaBase> maker_;
};

}  // namespace platform
