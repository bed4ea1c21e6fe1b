// The edit area on QScintilla: 1252 text held as UTF-8 images, the edit control's rules kept here.
#include "platform/editarea/memo.h"

#include "platform/core/cp1252.h"
#include "platform/core/errors.h"
#include "platform/core/latinblocks.h"
#include "platform/core/linebreaks.h"
#include "platform/editarea/editkeys.h"
#include "platform/editarea/lineshift.h"
#include "platform/editarea/linestarts.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QApplication>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Scintilla's interface for filling a document apart from any view, declared as Scintilla does
// (QScintilla does not install the header): the document grows by AddData and becomes one that
// views can show.
namespace Scintilla {
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};
}  // namespace Scintilla

namespace platform {
namespace {

// The calls through that interface. The library's own type information of it is not visible
// here, so the sanitizer's check of the object's dynamic type cannot succeed and is left out.
__attribute__((no_sanitize("vptr"))) int loaderRelease(Scintilla::ILoader* loader)
{
    return loader->Release();
}

__attribute__((no_sanitize("vptr"))) bool loaderAdd(Scintilla::ILoader* loader, const char* data, std::size_t length)
{
    return loader->AddData(data, std::ptrdiff_t(length)) == QsciScintillaBase::SC_STATUS_OK;
}

__attribute__((no_sanitize("vptr"))) void* loaderDocument(Scintilla::ILoader* loader)
{
    return loader->ConvertToDocument();
}

using Sci = QsciScintillaBase;
using Scintilla::ILoader;

// Strike-out has no style attribute in Scintilla; an indicator over the whole text draws it.
constexpr int kStrikeIndicator = 8;
// Only the announcements before a change: QScintilla answers the ones after it by counting the
// characters from the start of the text up to the change, which makes every keystroke near the end
// of a large text cost as much as reading all of it.
constexpr int kModificationMask = Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE;
// The held text is read in pieces of this many bytes: small enough to stay in the processor's
// cache between the conversion and its use, large enough to make the calls few.
constexpr long kPieceBytes = 1L << 18;
// A shift of lines that covers at least the share 1 / kRebuildShare of the text's bytes makes a
// new document instead of replacing the lines.
constexpr long kRebuildShare = 2;
// Room a loaded document keeps for typing: Scintilla copies its whole buffer when the room is used up.
constexpr long kTypingRoom = 1L << 16;

// A text being loaded goes to Scintilla's thread in pieces of up to this many bytes: every hand-over
// between the threads costs a wake-up, and the pieces still stay in the shared cache.
constexpr long kLoadPieceBytes = 1L << 20;
// Room for the UTF-8 image of one piece of kLoadPieceBytes 1252 bytes, with the sixteen bytes a
// conversion may store beyond it.
constexpr std::size_t kImageBytes = std::size_t(kLoadPieceBytes) * kMaxUtf8PerCp1252 + 16;
// Texts from this size on are handed to the document by a thread of their own, while the next
// piece is made: for smaller ones starting the thread costs more than it saves.
constexpr long kBackgroundBytes = 2 * kLoadPieceBytes;

// Takes the pieces of a new document's UTF-8 in two buffers: while one is filled, Scintilla adds
// the other to the document (on a thread of its own for a large text; the document is apart from
// every view, so nothing else touches it meanwhile).
class PieceQueue {
public:
    PieceQueue(ILoader* loader, bool background) : loader_(loader)
    {
        for (auto& buffer : buffers_)
            buffer.reset(new char[kImageBytes]);
        if (background)
            worker_ = std::thread([this] { run(); });
    }
    ~PieceQueue()
    {
        if (!worker_.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    PieceQueue(const PieceQueue&) = delete;
    PieceQueue& operator=(const PieceQueue&) = delete;

    // The buffer to fill next (kImageBytes), once Scintilla is done with it.
    char* buffer()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_[next_] || failed_; });
        if (failed_)
            throw EMemoCapacity();
        return buffers_[next_].get();
    }
    // Hands over the first length bytes of the buffer last asked for.
    void submit(std::size_t length)
    {
        if (!worker_.joinable()) {
            add(buffers_[next_].get(), length);
            if (failed_)
                throw EMemoCapacity();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            busy_[next_] = true;
            lengths_[next_] = length;
            queued_[queuedCount_++] = next_;
        }
        changed_.notify_all();
        next_ ^= 1;
    }
    // Waits until every piece is in the document.
    void finish()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return (!busy_[0] && !busy_[1]) || failed_; });
        if (failed_)
            throw EMemoCapacity();
    }

private:
    void add(const char* data, std::size_t length)
    {
        if (!loaderAdd(loader_, data, length))
            failed_ = true;
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || queuedCount_ > 0; });
            if (stop_)
                return;
            const int index = queued_[0];
            queued_[0] = queued_[1];
            --queuedCount_;
            lock.unlock();
            const bool added = loaderAdd(loader_, buffers_[index].get(), lengths_[index]);
            lock.lock();
            busy_[index] = false;
            failed_ = failed_ || !added;
            changed_.notify_all();
        }
    }

    ILoader* const loader_;
    std::array<std::unique_ptr<char[]>, 2> buffers_;
    std::array<std::size_t, 2> lengths_{};
    std::array<bool, 2> busy_{};
    std::array<int, 2> queued_{};  // buffers waiting for the worker, in order
    int queuedCount_ = 0;
    int next_ = 0;
    bool failed_ = false;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

// A loader of an empty document apart from every view, made through maker, with room for size
// bytes and typing; the document belongs to no view, so any thread may fill it.
ILoader* createLoader(QsciScintillaBase& maker, long size)
{
    // The whole buffer at once, with room for typing: a buffer that grows is copied each time.
    maker.SendScintilla(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    ILoader* const loader = std::launder(reinterpret_cast<ILoader*>(maker.SendScintilla(
        Sci::SCI_CREATELOADER, static_cast<unsigned long>(size + kTypingRoom), long(Sci::SC_DOCUMENTOPTION_STYLES_NONE))));
    maker.SendScintilla(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    if (!loader)
        throw EMemoCapacity();
    return loader;
}

// The room for a text of length bytes whose images take ratio bytes a byte, and a share margin
// more: never beyond what the positions can address.
long roomFor(double length, double ratio, double margin)
{
    return long(std::min(length * ratio * (1.0 + margin) + 4096, double(INT_MAX - 1 - kTypingRoom)));
}

// Fills the document of a loader made for at least size bytes with the UTF-8 pieces that fill
// hands to the queue it is given; releases the loader when fill throws or memory runs out.
template <typename Fill>
void fillLoader(ILoader* loader, long size, Fill&& fill)
{
    auto release = qScopeGuard([loader] { loaderRelease(loader); });
    {
        PieceQueue queue(loader, size >= kBackgroundBytes);
        fill(queue);
        queue.finish();
    }
    release.dismiss();
}

// The nearest position at or before `at` where UTF-8 text may be cut without splitting a sequence;
// `lowest` is such a position already. byteAt reads the text.
template <typename ByteAt>
long cutBefore(long at, long lowest, ByteAt byteAt)
{
    for (long back = 0; back <= 3; ++back) {
        if (at - back <= lowest)
            return lowest;
        if (!isUtf8Continuation(byteAt(at - back)))
            return at - back;
    }
    return at;  // four continuation bytes in a row: no sequence reaches across any of them
}

// CR and LF stand for themselves in 1252 and in UTF-8 alike.
bool holdsBreak(QByteArrayView bytes)
{
    return bytes.contains('\r') || bytes.contains('\n');
}

// Every character a table translates stays one character, so the lines stay as they were as long
// as the table keeps CR and LF and makes no other byte one of them.
bool keepsLineBreaks(const ByteTable& table)
{
    for (int c = 0; c < 256; ++c) {
        const unsigned char to = table[std::size_t(c)];
        if (c == '\r' || c == '\n' ? to != c : to == '\r' || to == '\n')
            return false;
    }
    return true;
}

// The control divides lines after LF, and after a CR that no LF follows; a CR at the end of a
// piece waits for the next piece to tell.

// The size of a 1252 text's UTF-8 image and its count of line breaks, taken piece by piece.
struct ImageSize {
    qint64 chars = 0;
    qint64 utf8 = 0;
    qint64 breaks = 0;
    bool pendingCr = false;

    void feed(const char* data, qsizetype length);
    void finish()
    {
        breaks += pendingCr;
        pendingCr = false;
    }
};

void ImageSize::feed(const char* data, qsizetype length)
{
    if (length <= 0)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (pendingCr && platform::pendingCrEnds(p[0]))
        ++breaks;
    pendingCr = false;
    chars += length;
    utf8 += length;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Counted in byte lanes, summed up before a lane can overflow.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c1Mask = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    while (i + 17 <= length) {
        __m128i high = zero;
        __m128i lineEnds = zero;
        for (int round = 0; round < 255 && i + 17 <= length; ++round, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i isHigh = _mm_cmplt_epi8(block, zero);
            high = _mm_sub_epi8(high, isHigh);
            lineEnds = _mm_sub_epi8(lineEnds, platform::controlBreaks(block, next));
            // 0x80-0x9F: images of two or three bytes, looked up one by one (rare in text).
            auto control = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, c1Mask), c1)));
            while (control != 0) {
                utf8 += kCp1252Utf8Images[p[i + qsizetype(__builtin_ctz(control))]].length - 2;
                control &= control - 1;
            }
        }
        const __m128i highSum = _mm_sad_epu8(high, zero);
        const __m128i endSum = _mm_sad_epu8(lineEnds, zero);
        utf8 += _mm_cvtsi128_si32(highSum) + _mm_extract_epi16(highSum, 4);
        breaks += _mm_cvtsi128_si32(endSum) + _mm_extract_epi16(endSum, 4);
    }
#endif
    for (; i < length; ++i) {
        const unsigned char b = p[i];
        utf8 += kCp1252Utf8Images[b].length - 1;
        switch (platform::controlBreakAt(p + i, p + length)) {
        case platform::ControlBreak::Ends: ++breaks; break;
        case platform::ControlBreak::Pending: pendingCr = true; break;
        case platform::ControlBreak::None: break;
        }
    }
}

// Converts a 1252 text, handed over in pieces, to UTF-8 and notes where its lines start, in one
// pass: the starts, in characters, are appended to a list that begins with 0.
class ImageWriter {
public:
    explicit ImageWriter(std::vector<int>& starts) : starts_(starts) { starts_.push_back(0); }
    // Writes the image of a piece to out (room for kMaxUtf8PerCp1252 * length + 16 bytes) and
    // returns its length.
    std::size_t write(const char* data, std::size_t length, char* out);
    // Ends the list with the text's length.
    void finish()
    {
        if (pendingCr_)
            starts_.push_back(int(chars_));
        pendingCr_ = false;
        starts_.push_back(int(chars_));
    }
    qint64 chars() const { return chars_; }

private:
    void lineAt(qint64 position) { starts_.push_back(int(position)); }

    std::vector<int>& starts_;
    qint64 chars_ = 0;
    bool pendingCr_ = false;
};

std::size_t ImageWriter::write(const char* data, std::size_t length, char* out)
{
    if (length == 0)
        return 0;
    const auto* const in = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* p = in;
    const unsigned char* const end = in + length;
    char* o = out;
    const qint64 base = chars_;
    if (pendingCr_ && platform::pendingCrEnds(*p))
        lineAt(base);
    pendingCr_ = false;
    const auto image = [&o](unsigned char b) {
        const Utf8Image& utf8 = kCp1252Utf8Images[b];
        std::memcpy(o, utf8.bytes, 3);  // the buffer has room behind every image
        o += utf8.length;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: a block without bytes above 0x7F is stored as it is, one without
    // bytes 0x80-0x9F by the block writer, any other byte by byte through the table; the lines
    // start behind each LF and each CR the next byte is no LF of, read off the block's masks.
    const __m128i c1Mask = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    static const platform::LatinBlockWriter writeLatin = platform::latinBlockWriter();
    while (end - p >= 17) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(platform::controlBreaks(block, next)));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        const qint64 at = base + (p - in) + 1;
        while (ends != 0) {
            lineAt(at + __builtin_ctz(ends));
            ends &= ends - 1;
        }
        if (high == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
            o += 16;
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, c1Mask), c1)) == 0) {
            o = writeLatin(p, o);  // no byte 0x80-0x9F: every image is one or two bytes
        } else {
            for (int half = 0; half < 16; half += 8) {
                if (((high >> half) & 0xFF) == 0) {
                    std::memcpy(o, p + half, 8);
                    o += 8;
                    continue;
                }
                for (int k = half; k < half + 8; ++k)
                    image(p[k]);
            }
        }
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const unsigned char b = *p;
        if (b >= 0x80) {
            image(b);
            continue;
        }
        *o++ = char(b);
        switch (platform::controlBreakAt(p, end)) {
        case platform::ControlBreak::Ends: lineAt(base + (p + 1 - in)); break;
        case platform::ControlBreak::Pending: pendingCr_ = true; break;
        case platform::ControlBreak::None: break;
        }
    }
    chars_ += qint64(length);
    return std::size_t(o - out);
}

// True for key text that is entered as characters: printable text, and the Tab character that
// Ctrl+I carries.
bool isTypedText(const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (text.isEmpty() || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (text == QLatin1String("\t"))
        return true;
    if (modifiers & Qt::ControlModifier)
        return false;
    const auto codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](char32_t cp) { return QChar::isPrint(cp); });
}

// The edit control's single undo record: the text that was removed at pos and how many characters
// were inserted there since. It is a position, not a history of the caret: a change merges into it
// wherever the caret went in between, as long as the change continues where the record ends.
struct UndoRecord {
    int pos = 0;
    QByteArray removed;
    int inserted = 0;

    bool empty() const { return removed.isEmpty() && inserted == 0; }
    void clear() { *this = UndoRecord(); }

    void onInsert(int at, int count)
    {
        // At the record's position: over what was just removed, or in front of what was inserted.
        if (!empty() && (at == pos || (inserted > 0 && at == pos + inserted))) {
            inserted += count;
        } else {
            pos = at;
            removed.clear();
            inserted = count;
        }
    }

    void onRemove(int at, const QByteArray& text)
    {
        const bool deletionRun = inserted == 0 && !removed.isEmpty();
        if (deletionRun && at + text.size() == pos) {  // Backspace
            removed.prepend(text);
            pos = at;
        } else if (deletionRun && at == pos) {  // Delete
            removed.append(text);
        } else {
            pos = at;
            removed = text;
            inserted = 0;
        }
    }
};

}  // namespace

class Memo::Impl {
public:
    explicit Impl(Memo* owner);

    long sci(unsigned msg, unsigned long w = 0, long l = 0) const;
    const char* rangePointer(long bytePos, long byteLength) const
    {
        return reinterpret_cast<const char*>(sci(Sci::SCI_GETRANGEPOINTER, bytePos, byteLength));
    }

    void newDocument(long sizeHint);
    // Shows a document made apart from the view (which owns it from now on), as newDocument does.
    void install(void* document);
    // Counts the characters of every line afresh.
    void indexLines();
    // Brings the line starts up to date after a change that left the bytes [bytePos, bytePos +
    // insertedBytes) new (none for a removal) and linesAdded lines more (or fewer). charDelta is
    // the characters the change added (negative: removed) when it held no line break, else
    // kBreaksChanged; then the lines around the change are counted again. line is the line that
    // held bytePos before the change, or -1 to look it up.
    static constexpr int kBreaksChanged = INT_MIN;
    void reindex(long bytePos, long insertedBytes, int linesAdded, int charDelta, int line = -1);
    int lineFromByte(long bytePos) const
    {
        return int(sci(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePos)));
    }
    int charsIn(long from, long to) const
    {
        return int(utf8CodePoints(rangePointer(from, to - from), std::size_t(to - from)));
    }
    // Makes a new document of the UTF-8 pieces, size bytes in all, that fill hands to the queue
    // it is given, apart from the view, and shows it once it is complete. Empties the undo step;
    // the line starts are the caller's. Whatever fill throws, and running out of memory
    // (EMemoCapacity), leave the document shown as it was.
    template <typename Fill>
    void load(long size, Fill&& fill);
    // Shows the complete document of a loader, which it releases.
    void show(ILoader* loader);

    // The text as held: Scintilla keeps it in two runs, before and after its gap. Reading the runs
    // where they lie never moves the gap, which would copy everything between its old and new place.
    struct HeldRun {
        const char* data;
        long begin;
        long end;
    };
    using HeldRuns = std::array<HeldRun, 2>;
    // Valid until the document changes; the runs meet where no UTF-8 sequence is split.
    HeldRuns heldRuns() const;
    // Hands read(data, length) consecutive pieces of the bytes [from, to) of the runs, in order or
    // backwards, each at most pieceBytes long and cut where no sequence is split, until read
    // answers false. from and to are character boundaries.
    template <typename Read>
    static void forEachPiece(const HeldRuns& runs, long from, long to, bool backwards, Read&& read,
        long pieceBytes = kPieceBytes);
    int sciLineCount() const { return int(sci(Sci::SCI_GETLINECOUNT)); }
    int totalChars() { return settledLineStarts().length(); }
    long lineStartByte(int line) const { return sci(Sci::SCI_POSITIONFROMLINE, line); }
    // Start of the next line, or the end of the text for the last line.
    long lineEndWithBreakByte(int line) const
    {
        return line + 1 < sciLineCount() ? lineStartByte(line + 1) : sci(Sci::SCI_GETLENGTH);
    }
    int lineStartChar(int line) { return settledLineStarts().start(line); }
    int charToByte(int pos);
    int byteToChar(long bytePos);
    QByteArray bytesAt(long from, long to) const { return utf8ToCp1252(rangePointer(from, to - from), std::size_t(to - from)); }
    // Replaces the byte range [from, to) by a 1252 text (or its UTF-8 image); returns the end of
    // the new text.
    long replaceBytes(long from, long to, const QByteArray& text) { return replaceUtf8(from, to, cp1252ToUtf8(text)); }
    long replaceUtf8(long from, long to, const QByteArray& utf8);
    // The same for edits that cannot be undone (line replace and delete, UTF-8 given), booked here
    // without notifications: the line is known, and they need nothing of the undo step's bookkeeping.
    long replaceQuietly(int line, long from, long to, const QByteArray& utf8);
    // The same where the lengths in characters of the lines that replace lines [first, first +
    // removed) are known: nothing is counted in the control.
    long replaceLinesQuietly(int first, int removed, long from, long to, const QByteArray& utf8,
        const std::vector<int>& lengths);
    // Shifts lines first to last by one blank (Memo::shiftLinesRight, shiftLinesLeft).
    int shiftLines(int first, int last, LineShifter::Direction direction);

    // Room the size limit leaves for text that replaces the selection (INT_MAX without a limit).
    int room();
    void typeText(const QByteArray& bytes);
    QByteArray filterIncoming(const QString& text);

    // Notes a change Scintilla is about to make; settle() books it once it is made.
    void onModified(int bytePos, int type, int byteLength);
    // Brings the line starts, the undo step and the modified flag up to the last change. Every
    // use of them goes through the members below, which settle first.
    void settle();
    LineStarts& settledLineStarts()
    {
        settle();
        return chars_;
    }
    UndoRecord& settledUndo()
    {
        settle();
        return undo_;
    }
    bool settledModified()
    {
        settle();
        return modified_;
    }
    void settleAndSetModified(bool modified)
    {
        settle();
        modified_ = modified;
    }
    // Carries out a key of the edit control.
    void perform(EditKey key);
    // Leaves the caret at bytePos, keeping the anchor when extend is set, and scrolls to it.
    void moveCaret(long bytePos, bool extend);
    // Where Up and Down (or the page keys) go: the position nearest to the caret's x on the line
    // `lines` lines below (negative: above) the caret's, cut to the text's first and last line.
    long verticalTarget(int lines) const;
    long wordTarget(bool forward) const;
    // Deletes the selection, or else the bytes [from, to).
    void deleteSelectionOr(long from, long to);
    void scheduleStrikeOut();

    Memo* q;
    MemoEdit* edit;
    // Where every line starts in characters: Scintilla counts bytes, and its own character index
    // costs more to build than loading the whole text does.
    LineStarts chars_;
    // A change announced and not booked yet: the text it inserts can only be read once it is there.
    struct PendingChange {
        long bytePos;
        long byteLength;
        long lengthBefore;
        int linesBefore;
        bool insertion;
        int charPos;         // of bytePos, before the change
        QByteArray removed;  // a removal's characters
    };
    std::optional<PendingChange> pending;
    bool modified_ = false;
    int maxLength = 0;
    UndoRecord undo_;
    QFont font;
    bool strikePending = false;
};

namespace {

QMouseEvent withoutAlt(const QMouseEvent& e)
{
    return QMouseEvent(e.type(), e.position(), e.scenePosition(), e.globalPosition(), e.button(), e.buttons(),
        e.modifiers() & ~Qt::AltModifier, e.pointingDevice());
}

}  // namespace

// The QScintilla widget with the edit control's keyboard, input method and clipboard rules.
class MemoEdit : public QsciScintilla {
public:
    MemoEdit(Memo::Impl* d, QWidget* parent) : QsciScintilla(parent), d_(d) {}

protected:
    // Only the edit control's own keys: typed characters and the keys editKeyFor knows. Every
    // other key is left to the window (its menu's shortcuts among them).
    void keyPressEvent(QKeyEvent* e) override
    {
        const auto modifiers = e->modifiers() & ~Qt::KeypadModifier;
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            e->ignore();  // the focus chain's key, never the text's
            return;
        }
        if (const std::optional<EditKey> key = editKeyFor(e->key(), modifiers)) {
            d_->perform(*key);
            e->accept();
            return;
        }
        if (isTypedText(e->text(), modifiers)) {
            d_->typeText(qStringToCp1252(e->text()));
            e->accept();
            return;
        }
        e->ignore();
    }

    // Alt with the mouse would make a rectangular selection: the edit control has one selection
    // of one start and length, and its mouse acts as without Alt.
    void mousePressEvent(QMouseEvent* e) override
    {
        QMouseEvent plain = withoutAlt(*e);
        QsciScintilla::mousePressEvent(&plain);
        e->setAccepted(plain.isAccepted());
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        QMouseEvent plain = withoutAlt(*e);
        QsciScintilla::mouseMoveEvent(&plain);
        e->setAccepted(plain.isAccepted());
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QMouseEvent plain = withoutAlt(*e);
        QsciScintilla::mouseDoubleClickEvent(&plain);
        e->setAccepted(plain.isAccepted());
    }

    // Ctrl with the wheel would zoom: the edit control scrolls by the wheel alone.
    void wheelEvent(QWheelEvent* e) override
    {
        if (e->modifiers() & Qt::ControlModifier) {
            e->accept();
            return;
        }
        QsciScintilla::wheelEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (e->commitString().isEmpty()) {
            QsciScintilla::inputMethodEvent(e);
            return;
        }
        QByteArray bytes = qStringToCp1252(e->commitString());
        if (int(bytes.size()) > d_->room())
            bytes.clear();
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(cp1252ToQString(bytes), e->replacementStart(), e->replacementLength());
        QsciScintilla::inputMethodEvent(&filtered);
    }

    // Paste, middle-button paste and drop all come through here.
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override
    {
        rectangular = false;
        return cp1252ToUtf8(d_->filterIncoming(source->text()));
    }

    QMimeData* toMimeData(const QByteArray& text, bool) const override
    {
        auto* mime = new QMimeData;
        QString unicode = cp1252ToQString(utf8ToCp1252(text.constData(), std::size_t(text.size())));
        mime->setText(unicode.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        return mime;
    }

private:
    Memo::Impl* d_;
};

long Memo::Impl::sci(unsigned msg, unsigned long w, long l) const
{
    return edit->SendScintilla(msg, w, l);
}

Memo::Impl::Impl(Memo* owner) : q(owner), edit(new MemoEdit(this, owner))
{
    newDocument(1);
    indexLines();
    sci(Sci::SCI_SETMODEVENTMASK, kModificationMask);
    edit->setWrapMode(QsciScintilla::WrapNone);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sci(Sci::SCI_SETSCROLLWIDTH, 1);
    sci(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    for (int margin = 0; margin < 5; ++margin)
        sci(Sci::SCI_SETMARGINWIDTHN, margin, 0);
    sci(Sci::SCI_INDICSETSTYLE, kStrikeIndicator, Sci::INDIC_STRIKE);
    // QScintilla shows annotations, of which there are none here; shown, each new document would
    // have every line's height measured for them.
    sci(Sci::SCI_ANNOTATIONSETVISIBLE, Sci::ANNOTATION_HIDDEN);
    // QScintilla's own menu would run its own undo, which is off here.
    edit->setContextMenuPolicy(Qt::NoContextMenu);

    // No key of QScintilla's own: the keys of the edit control are handled here (keyPressEvent),
    // and a key bound in its command set would also be taken before the window's menu sees it.
    for (QsciCommand* command : edit->standardCommands()->commands()) {
        command->setKey(0);
        command->setAlternateKey(0);
    }
    sci(Sci::SCI_CLEARALLCMDKEYS);

    QObject::connect(edit, &QsciScintillaBase::SCN_MODIFIED, edit,
        [this](int pos, int type, const char*, int length, int, int, int, int, int, int) {
            onModified(pos, type, length);
        });
}

void Memo::Impl::newDocument(long sizeHint)
{
    const long doc = sci(Sci::SCI_CREATEDOCUMENT, static_cast<unsigned long>(sizeHint), Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    if (doc == 0)
        throw EMemoCapacity();
    install(reinterpret_cast<void*>(doc));
}

void Memo::Impl::install(void* document)
{
    settle();  // a change still to be booked belongs to the document that goes
    edit->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    edit->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    // Code page, line ends and undo collection belong to the document.
    sci(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    sci(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    sci(Sci::SCI_SETUNDOCOLLECTION, 0);
    sci(Sci::SCI_EMPTYUNDOBUFFER);
    undo_.clear();
}

void Memo::Impl::indexLines()
{
    const HeldRuns runs = heldRuns();
    const int lines = sciLineCount();
    std::vector<int> starts(std::size_t(lines) + 1, 0);
    for (int line = 0; line < lines; ++line) {
        const long from = lineStartByte(line);
        const long to = line + 1 < lines ? lineStartByte(line + 1) : runs[1].end;
        int count = 0;
        // A line may lie on both sides of the gap, which is always where no sequence is split.
        for (const HeldRun& run : runs) {
            const long begin = std::max(from, run.begin);
            const long end = std::min(to, run.end);
            if (begin < end)
                count += int(utf8CodePoints(run.data + (begin - run.begin), std::size_t(end - begin)));
        }
        starts[std::size_t(line) + 1] = starts[std::size_t(line)] + count;
    }
    chars_.assign(std::move(starts));
}

void Memo::Impl::reindex(long bytePos, long insertedBytes, int linesAdded, int charDelta, int line)
{
    if (charDelta != kBreaksChanged && linesAdded == 0) {
        chars_.grow(line >= 0 ? line : lineFromByte(bytePos), charDelta);
        return;
    }
    // The line before the change too: a break can join or part there (CR, then LF).
    const int first = line >= 0 ? std::max(line - 1, 0) : lineFromByte(std::max(bytePos - 1, 0L));
    const int last = lineFromByte(bytePos + insertedBytes);
    const int count = last - first + 1;
    const int removed = count - linesAdded;
    if (removed < 1 || first + removed > chars_.lineCount()) {
        indexLines();
        return;
    }
    std::vector<int> lengths(std::size_t(count), 0);
    for (int k = first; k <= last; ++k)
        lengths[std::size_t(k - first)] = charsIn(lineStartByte(k), lineEndWithBreakByte(k));
    chars_.replace(first, removed, lengths.data(), count);
}

template <typename Fill>
void Memo::Impl::load(long size, Fill&& fill)
{
    ILoader* const loader = createLoader(*edit, size);
    fillLoader(loader, size, std::forward<Fill>(fill));
    show(loader);
}

void Memo::Impl::show(ILoader* loader)
{
    void* const document = loaderDocument(loader);
    sci(Sci::SCI_SETMODEVENTMASK, 0);
    const auto restore = qScopeGuard([this] { sci(Sci::SCI_SETMODEVENTMASK, kModificationMask); });
    install(document);
    scheduleStrikeOut();
}

Memo::Impl::HeldRuns Memo::Impl::heldRuns() const
{
    const long length = sci(Sci::SCI_GETLENGTH);
    long gap = std::clamp(sci(Sci::SCI_GETGAPPOSITION), 0L, length);
    if (gap < length) {
        // A gap inside a sequence would cut it in two: reading across the gap moves it to the
        // sequence's start, which copies a byte or three.
        const long cut = cutBefore(gap, 0, [this](long at) {
            return static_cast<unsigned char>(sci(Sci::SCI_GETCHARAT, static_cast<unsigned long>(at)));
        });
        if (cut != gap) {
            rangePointer(cut, gap + 1 - cut);
            gap = cut;
        }
    }
    return {{{rangePointer(0, gap), 0, gap}, {rangePointer(gap, length - gap), gap, length}}};
}

template <typename Read>
void Memo::Impl::forEachPiece(const HeldRuns& runs, long from, long to, bool backwards, Read&& read, long pieceBytes)
{
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const HeldRun& run = runs[backwards ? runs.size() - 1 - k : k];
        const auto byteAt = [&run](long at) { return static_cast<unsigned char>(run.data[at - run.begin]); };
        long begin = std::max(from, run.begin);
        long end = std::min(to, run.end);
        while (begin < end) {
            if (backwards) {
                const long start = end - begin > pieceBytes ? cutBefore(end - pieceBytes, begin, byteAt) : begin;
                if (!read(run.data + (start - run.begin), std::size_t(end - start)))
                    return;
                end = start;
            } else {
                const long stop = end - begin > pieceBytes ? cutBefore(begin + pieceBytes, begin, byteAt) : end;
                if (!read(run.data + (begin - run.begin), std::size_t(stop - begin)))
                    return;
                begin = stop;
            }
        }
    }
}

int Memo::Impl::charToByte(int pos)
{
    pos = std::clamp(pos, 0, totalChars());
    const int line = settledLineStarts().lineOf(pos);
    const int lineChar = lineStartChar(line);
    const long lineByte = lineStartByte(line);
    const int offset = pos - lineChar;
    if (offset == 0)
        return int(lineByte);
    const long nextByte = lineEndWithBreakByte(line);
    const int nextChar = lineStartChar(line + 1);
    if (nextByte - lineByte == nextChar - lineChar)  // plain ASCII line
        return int(lineByte + offset);
    // Count from the nearer end of the line; only this line is walked.
    if (offset <= (nextChar - lineChar) / 2)
        return int(sci(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(lineByte), offset));
    return int(sci(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(nextByte), long(offset) - (nextChar - lineChar)));
}

int Memo::Impl::byteToChar(long bytePos)
{
    const int line = int(sci(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePos)));
    const long lineByte = lineStartByte(line);
    const int lineChar = lineStartChar(line);
    if (bytePos == lineByte)
        return lineChar;
    const long nextByte = lineEndWithBreakByte(line);
    const int nextChar = lineStartChar(line + 1);
    if (nextByte - lineByte == nextChar - lineChar)
        return lineChar + int(bytePos - lineByte);
    return lineChar + int(utf8CodePoints(rangePointer(lineByte, bytePos - lineByte), std::size_t(bytePos - lineByte)));
}

long Memo::Impl::replaceUtf8(long from, long to, const QByteArray& utf8)
{
    sci(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    edit->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    return sci(Sci::SCI_GETTARGETEND);
}

long Memo::Impl::replaceQuietly(int line, long from, long to, const QByteArray& utf8)
{
    settle();
    sci(Sci::SCI_SETMODEVENTMASK, 0);
    const auto restore = qScopeGuard([this] { sci(Sci::SCI_SETMODEVENTMASK, kModificationMask); });
    const int lines = sciLineCount();
    const char* const old = rangePointer(from, to - from);
    // Within one line only the characters' count changes; else the lines are counted again.
    int charDelta = kBreaksChanged;
    if (!holdsBreak(utf8) && !holdsBreak(QByteArrayView(old, to - from)))
        charDelta = int(utf8CodePoints(utf8.constData(), std::size_t(utf8.size())))
                    - int(utf8CodePoints(old, std::size_t(to - from)));
    const long end = replaceUtf8(from, to, utf8);
    reindex(from, end - from, sciLineCount() - lines, charDelta, line);
    scheduleStrikeOut();
    return end;
}

long Memo::Impl::replaceLinesQuietly(int first, int removed, long from, long to, const QByteArray& utf8,
    const std::vector<int>& lengths)
{
    settle();
    sci(Sci::SCI_SETMODEVENTMASK, 0);
    const auto restore = qScopeGuard([this] { sci(Sci::SCI_SETMODEVENTMASK, kModificationMask); });
    const long end = replaceUtf8(from, to, utf8);
    chars_.replace(first, removed, lengths.data(), int(lengths.size()));
    scheduleStrikeOut();
    return end;
}

int Memo::Impl::room()
{
    if (maxLength <= 0)
        return INT_MAX;
    return std::max(0, maxLength - (totalChars() - q->selLength()));
}

void Memo::Impl::typeText(const QByteArray& bytes)
{
    if (int(bytes.size()) > room())
        return;  // a full text refuses what is typed
    const long end = replaceBytes(sci(Sci::SCI_GETSELECTIONSTART), sci(Sci::SCI_GETSELECTIONEND), bytes);
    sci(Sci::SCI_GOTOPOS, static_cast<unsigned long>(end));
}

QByteArray Memo::Impl::filterIncoming(const QString& text)
{
    QByteArray bytes = decodeLineBreaks(qStringToCp1252(text));
    const int fit = room();
    if (bytes.size() > fit) {
        bytes.truncate(fit);
        if (bytes.endsWith('\r'))  // never half a line break
            bytes.chop(1);
    }
    return bytes;
}

void Memo::Impl::moveCaret(long bytePos, bool extend)
{
    if (extend)
        sci(Sci::SCI_SETSELECTION, static_cast<unsigned long>(bytePos), sci(Sci::SCI_GETANCHOR));
    else
        sci(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(bytePos));
    sci(Sci::SCI_SCROLLCARET);
}

long Memo::Impl::verticalTarget(int lines) const
{
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const int line = std::clamp(lineFromByte(caret) + lines, 0, sciLineCount() - 1);
    const long x = sci(Sci::SCI_POINTXFROMPOSITION, 0, caret);
    const long y = sci(Sci::SCI_POINTYFROMPOSITION, 0, lineStartByte(line));
    return sci(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x), y);
}

long Memo::Impl::wordTarget(bool forward) const
{
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const int line = lineFromByte(caret);
    const long start = lineStartByte(line);
    const long end = sci(Sci::SCI_GETLINEENDPOSITION, line);
    // Blanks are ASCII, and no byte of a UTF-8 sequence is one: the bytes can be read as they are.
    const auto charAt = [this, start](int column) {
        return char(sci(Sci::SCI_GETCHARAT, static_cast<unsigned long>(start + column)));
    };
    if (forward) {
        if (caret == end)
            return line + 1 < sciLineCount() ? lineStartByte(line + 1) : caret;
        return start + nextWordStop(int(caret - start), int(end - start), charAt);
    }
    if (caret == start)
        return line > 0 ? sci(Sci::SCI_GETLINEENDPOSITION, line - 1) : caret;
    return start + previousWordStop(int(caret - start), charAt);
}

void Memo::Impl::deleteSelectionOr(long from, long to)
{
    if (sci(Sci::SCI_GETSELECTIONSTART) != sci(Sci::SCI_GETSELECTIONEND)) {
        from = sci(Sci::SCI_GETSELECTIONSTART);
        to = sci(Sci::SCI_GETSELECTIONEND);
    }
    if (from == to)
        return;
    replaceBytes(from, to, QByteArray());
    moveCaret(from, false);
}

void Memo::Impl::perform(EditKey key)
{
    const long caret = sci(Sci::SCI_GETCURRENTPOS);
    const auto before = [this](long at) { return sci(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(at)); };
    const auto after = [this](long at) { return sci(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(at)); };
    const int line = lineFromByte(caret);
    // A page is the lines the edit area shows whole.
    const int page = std::max(1, int(sci(Sci::SCI_LINESONSCREEN)));
    switch (key.action) {
    case EditAction::Left:
        return moveCaret(before(caret), key.extend);
    case EditAction::Right:
        return moveCaret(after(caret), key.extend);
    case EditAction::Up:
        return moveCaret(verticalTarget(-1), key.extend);
    case EditAction::Down:
        return moveCaret(verticalTarget(1), key.extend);
    case EditAction::PageUp:
        return moveCaret(verticalTarget(-page), key.extend);
    case EditAction::PageDown:
        return moveCaret(verticalTarget(page), key.extend);
    case EditAction::LineStart:
        return moveCaret(lineStartByte(line), key.extend);
    case EditAction::LineEnd:
        return moveCaret(sci(Sci::SCI_GETLINEENDPOSITION, line), key.extend);
    case EditAction::TextStart:
        return moveCaret(0, key.extend);
    case EditAction::TextEnd:
        return moveCaret(sci(Sci::SCI_GETLENGTH), key.extend);
    case EditAction::WordLeft:
        return moveCaret(wordTarget(false), key.extend);
    case EditAction::WordRight:
        return moveCaret(wordTarget(true), key.extend);
    case EditAction::Backspace:
        return deleteSelectionOr(before(caret), caret);
    case EditAction::Delete:
        return deleteSelectionOr(caret, after(caret));
    case EditAction::DeleteLineEnd:
        return deleteSelectionOr(caret, sci(Sci::SCI_GETLINEENDPOSITION, line));
    case EditAction::CutOrBackspace:
        if (sci(Sci::SCI_GETSELECTIONSTART) != sci(Sci::SCI_GETSELECTIONEND))
            return q->cutToClipboard();
        return deleteSelectionOr(before(caret), caret);
    case EditAction::Copy:
        return q->copyToClipboard();
    case EditAction::Paste:
        return q->pasteFromClipboard();
    case EditAction::Enter:
        return typeText(QByteArrayLiteral("\r\n"));
    case EditAction::Undo:
        return q->undo();
    }
}

void Memo::Impl::onModified(int bytePos, int type, int byteLength)
{
    if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    settle();
    const bool insertion = (type & Sci::SC_MOD_BEFOREINSERT) != 0;
    pending = PendingChange{bytePos, byteLength, sci(Sci::SCI_GETLENGTH), sciLineCount(), insertion,
        byteToChar(bytePos), insertion ? QByteArray() : bytesAt(bytePos, long(bytePos) + byteLength)};
    scheduleStrikeOut();  // runs once the change is made, whether or not anything asks for it
}

void Memo::Impl::settle()
{
    if (!pending)
        return;
    const PendingChange change = std::move(*pending);
    pending.reset();
    // A change Scintilla could not make (out of memory) leaves everything as it was.
    const long expected = change.lengthBefore + (change.insertion ? change.byteLength : -change.byteLength);
    if (sci(Sci::SCI_GETLENGTH) != expected)
        return;
    const int linesAdded = sciLineCount() - change.linesBefore;
    if (change.insertion) {
        const char* const text = rangePointer(change.bytePos, change.byteLength);
        const int count = int(utf8CodePoints(text, std::size_t(change.byteLength)));
        reindex(change.bytePos, change.byteLength, linesAdded,
            holdsBreak(QByteArrayView(text, change.byteLength)) ? kBreaksChanged : count);
        undo_.onInsert(change.charPos, count);
    } else {
        reindex(change.bytePos, 0, linesAdded,
            holdsBreak(change.removed) ? kBreaksChanged : -int(change.removed.size()));
        undo_.onRemove(change.charPos, change.removed);
    }
    modified_ = true;
}

// Marks the whole text struck out again after a change; done after the change has finished.
void Memo::Impl::scheduleStrikeOut()
{
    if (!font.strikeOut() || strikePending)
        return;
    strikePending = true;
    QMetaObject::invokeMethod(edit, [this] {
        strikePending = false;
        sci(Sci::SCI_SETINDICATORCURRENT, kStrikeIndicator);
        sci(Sci::SCI_INDICATORCLEARRANGE, 0, sci(Sci::SCI_GETLENGTH));
        if (font.strikeOut())
            sci(Sci::SCI_INDICATORFILLRANGE, 0, sci(Sci::SCI_GETLENGTH));
    }, Qt::QueuedConnection);
}

Memo::Memo(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->edit);
    setFocusProxy(d->edit);
    setEditorFont(QApplication::font(), Qt::black);
}

Memo::~Memo()
{
    delete d->edit;  // before the state its overrides use goes
}

QByteArray Memo::text() const
{
    QByteArray bytes(textLength(), Qt::Uninitialized);
    qsizetype written = 0;
    std::unique_ptr<char[]> scratch;
    const Impl::HeldRuns runs = d->heldRuns();
    Impl::forEachPiece(runs, 0, runs[1].end, false, [&](const char* data, std::size_t length) {
        // The conversion may write a byte for every byte it reads: pieces with more bytes than
        // room is left (the last ones) go through a buffer of their own.
        if (bytes.size() - written >= qsizetype(length)) {
            written += qsizetype(utf8ToCp1252(data, length, bytes.data() + written));
            return true;
        }
        if (!scratch)
            scratch.reset(new char[std::size_t(kPieceBytes)]);
        // The line starts count the characters the conversion gives, so they fit.
        const auto count = std::min(qsizetype(utf8ToCp1252(data, length, scratch.get())), bytes.size() - written);
        std::memcpy(bytes.data() + written, scratch.get(), std::size_t(count));
        written += count;
        return true;
    });
    bytes.resize(written);
    return bytes;
}

void Memo::setText(const QByteArray& text)
{
    loadText([&text](const PieceSink& sink) { sink(text.constData(), text.size()); });
}

namespace {

// The room a document gets for a text of expectedLength bytes whose first piece is first: that
// piece's share of longer images over the whole length, and a little more for line breaks that
// grow. A text that needs more makes Scintilla grow the buffer, which copies it once.
long estimatedRoom(qint64 expectedLength, const char* first, qsizetype length)
{
    ImageSize size;
    size.feed(first, length);
    const double ratio = size.chars > 0 ? double(size.utf8) / double(size.chars) : 1.0;
    return roomFor(double(std::max<qint64>(expectedLength, length)), ratio, 1.0 / 32);
}

// Hands piece(data, count) a block in the fewest pieces of at most kLoadPieceBytes, all of about
// the same size: a block a little longer than one piece (a file's block whose lone line breaks
// grew to CR LF) would otherwise leave a small piece behind it, and every piece costs a hand-over.
template <typename Piece>
void forEachLoadPiece(const char* data, qsizetype length, Piece&& piece)
{
    const qsizetype pieces = (length + kLoadPieceBytes - 1) / kLoadPieceBytes;
    for (qsizetype k = 0, at = 0; k < pieces; ++k) {
        const qsizetype end = length * (k + 1) / pieces;
        piece(data + at, std::size_t(end - at));
        at = end;
    }
}

}  // namespace

DetachedText DetachedText::load(QsciScintillaBase& maker, const Memo::TextSource& source, qint64 expectedLength)
{
    try {
        if (expectedLength >= kBackgroundBytes && expectedLength < qint64(INT_MAX))
            return loadInOnePass(maker, source, expectedLength);
        ImageSize size;
        source([&size](const char* data, qsizetype length) { size.feed(data, length); });
        size.finish();
        if (size.chars >= qint64(INT_MAX) || size.utf8 >= qint64(INT_MAX))
            throw EMemoCapacity();
        ILoader* const loader = createLoader(maker, long(size.utf8));
        std::vector<int> starts;
        starts.reserve(std::size_t(size.breaks) + 2);
        ImageWriter writer(starts);
        fillLoader(loader, long(size.utf8), [&](PieceQueue& queue) {
            source([&](const char* data, qsizetype length) {
                // A text that grew since it was sized must still fit the positions.
                if (writer.chars() + length >= qint64(INT_MAX))
                    throw EMemoCapacity();
                forEachLoadPiece(data, length, [&](const char* piece, std::size_t count) {
                    char* const image = queue.buffer();
                    queue.submit(writer.write(piece, count, image));
                });
            });
        });
        DetachedText text;
        text.loader_ = loader;
        writer.finish();
        text.starts_ = std::move(starts);
        return text;
    } catch (const std::bad_alloc&) {
        throw EMemoCapacity();
    } catch (const std::system_error&) {  // no thread to be had
        throw EMemoCapacity();
    }
}

DetachedText DetachedText::loadInOnePass(QsciScintillaBase& maker, const Memo::TextSource& source, qint64 expectedLength)
{
    // The document is made when the first piece tells how long the images of its characters are,
    // and filled while the text is read: the text is read once, and Scintilla's insertion, on a
    // thread of its own, runs beside the reading and converting.
    ILoader* loader = nullptr;
    const auto release = qScopeGuard([&loader] {
        if (loader)
            loaderRelease(loader);
    });
    std::optional<PieceQueue> queue;
    std::vector<int> starts;
    ImageWriter writer(starts);
    qint64 imageBytes = 0;
    source([&](const char* data, qsizetype length) {
        if (length <= 0)
            return;
        if (!queue) {
            loader = createLoader(maker, estimatedRoom(expectedLength, data, length));
            queue.emplace(loader, true);
        }
        if (writer.chars() + length >= qint64(INT_MAX))
            throw EMemoCapacity();
        forEachLoadPiece(data, length, [&](const char* piece, std::size_t count) {
            char* const image = queue->buffer();
            const std::size_t written = writer.write(piece, count, image);
            imageBytes += qint64(written);
            if (imageBytes >= qint64(INT_MAX))
                throw EMemoCapacity();
            queue->submit(written);
        });
    });
    if (!queue)
        loader = createLoader(maker, 0);  // the file was emptied since its size was taken
    else
        queue->finish();
    queue.reset();
    DetachedText text;
    text.loader_ = std::exchange(loader, nullptr);
    writer.finish();
    text.starts_ = std::move(starts);
    return text;
}

DetachedText::DetachedText(DetachedText&& other) noexcept
    : loader_(std::exchange(other.loader_, nullptr)), starts_(std::move(other.starts_))
{
}

DetachedText& DetachedText::operator=(DetachedText&& other) noexcept
{
    if (this != &other) {
        if (loader_)
            loaderRelease(loader_);
        loader_ = std::exchange(other.loader_, nullptr);
        starts_ = std::move(other.starts_);
    }
    return *this;
}

DetachedText::~DetachedText()
{
    if (loader_)
        loaderRelease(loader_);
}

// The maker's edit control is never shown and never sees an event that reaches its document:
// only the loading thread talks to it, and only to make documents.
DetachedLoader::DetachedLoader() : maker_(std::make_unique<QsciScintillaBase>()) {}

DetachedLoader::~DetachedLoader() = default;

DetachedText DetachedLoader::load(const Memo::TextSource& source, qint64 expectedLength)
{
    return DetachedText::load(*maker_, source, expectedLength);
}

void Memo::loadText(const TextSource& source, qint64 expectedLength)
{
    adoptText(DetachedText::load(*d->edit, source, expectedLength));
}

void Memo::adoptText(DetachedText&& text)
{
    d->show(std::exchange(text.loader_, nullptr));
    d->chars_.assign(std::move(text.starts_));
    d->modified_ = false;
}

void Memo::readText(int from, int to, int overlap, bool backwards, const PieceReader& reader) const
{
    const int total = textLength();
    from = std::clamp(from, 0, total);
    to = std::clamp(to, from, total);
    overlap = std::max(overlap, 0);
    if (from == to)
        return;
    // Each piece is converted into the buffer behind the characters it shares with the piece
    // before (going backwards: in front of them).
    QByteArray piece;
    int next = backwards ? to : from;  // where the characters not read yet begin (or end)
    Impl::forEachPiece(d->heldRuns(), d->charToByte(from), d->charToByte(to), backwards,
        [&](const char* data, std::size_t length) {
            const auto keep = std::min<qsizetype>(overlap, piece.size());
            const auto room = qsizetype(length);
            qsizetype count;
            if (backwards) {
                piece.resize(room + keep);
                std::memmove(piece.data() + room, piece.constData(), std::size_t(keep));
                count = qsizetype(utf8ToCp1252(data, length, piece.data()));
                std::memmove(piece.data() + count, piece.constData() + room, std::size_t(keep));
                next -= int(count);
                piece.resize(count + keep);
                return reader(QByteArrayView(piece), next);
            }
            std::memmove(piece.data(), piece.constData() + piece.size() - keep, std::size_t(keep));
            piece.resize(keep + room);
            count = qsizetype(utf8ToCp1252(data, length, piece.data() + keep));
            piece.resize(keep + count);
            const int start = next - int(keep);
            next += int(count);
            return reader(QByteArrayView(piece), start);
        });
}

int Memo::imageLength() const
{
    return int(d->sci(Sci::SCI_GETLENGTH));
}

int Memo::imageOffset(int position) const
{
    return d->charToByte(position);
}

int Memo::imagePosition(int offset) const
{
    return d->byteToChar(std::clamp(long(offset), 0L, d->sci(Sci::SCI_GETLENGTH)));
}

void Memo::readImage(int from, int to, int overlap, bool backwards, const PieceReader& reader) const
{
    const Impl::HeldRuns runs = d->heldRuns();
    const long total = runs[1].end;
    const long begin = std::clamp(long(from), 0L, total);
    const long end = std::clamp(long(to), begin, total);
    if (begin == end)
        return;
    // Each run is one piece where it lies; what crosses the gap between them lies whole in a piece
    // of its own, a copy of the overlap on either side of the gap.
    const long gap = runs[0].end;
    struct Piece {
        const char* data;
        long begin;
        long end;
    };
    std::array<Piece, 3> pieces;
    std::size_t count = 0;
    QByteArray across;
    if (begin < gap)
        pieces[count++] = {runs[0].data + begin, begin, std::min(end, gap)};
    if (begin < gap && end > gap && overlap > 0) {
        const long first = std::max(begin, gap - overlap);
        const long last = std::min(end, gap + overlap);
        across.reserve(last - first);
        across.append(runs[0].data + first, gap - first);
        across.append(runs[1].data, last - gap);
        pieces[count++] = {across.constData(), first, last};
    }
    if (end > gap)
        pieces[count++] = {runs[1].data + (std::max(begin, gap) - gap), std::max(begin, gap), end};
    for (std::size_t k = 0; k < count; ++k) {
        const Piece& piece = pieces[backwards ? count - 1 - k : k];
        if (!reader(QByteArrayView(piece.data, piece.end - piece.begin), qsizetype(piece.begin)))
            return;
    }
}

void Memo::translateText(const ByteTable& table)
{
    // The runs stay where they are: the shown document is not touched until the new one is there.
    const Impl::HeldRuns runs = d->heldRuns();
    const long length = runs[1].end;
    // The new document's room, from the share of longer or shorter images the first piece has
    // and a little more; a text that needs more makes Scintilla grow the buffer.
    long firstBytes = 0;
    long firstImage = 0;
    Impl::forEachPiece(runs, 0, length, false, [&](const char* data, std::size_t count) {
        firstBytes = long(count);
        firstImage = long(utf8ThroughTableLength(data, count, table));
        return false;
    });
    const double ratio = firstBytes > 0 ? double(firstImage) / double(firstBytes) : 1.0;
    const long room = roomFor(double(length), ratio, 1.0 / 64);
    qint64 imageBytes = 0;
    d->load(room, [&](PieceQueue& queue) {
        Impl::forEachPiece(runs, 0, length, false, [&](const char* data, std::size_t count) {
            char* const image = queue.buffer();
            const std::size_t written = utf8ThroughTable(data, count, table, image);
            imageBytes += qint64(written);
            if (imageBytes >= qint64(INT_MAX))
                throw EMemoCapacity();
            queue.submit(written);
            return true;
        }, kLoadPieceBytes);
    });
    if (!keepsLineBreaks(table))
        d->indexLines();
}

void Memo::clear()
{
    setText(QByteArray());
}

int Memo::textLength() const
{
    return d->totalChars();
}

int Memo::lineCount() const
{
    const int lines = d->sciLineCount();
    return d->lineStartByte(lines - 1) == d->sci(Sci::SCI_GETLENGTH) ? lines - 1 : lines;
}

QByteArray Memo::line(int index) const
{
    if (index < 0 || index >= d->sciLineCount())
        return QByteArray();
    return d->bytesAt(d->lineStartByte(index), d->sci(Sci::SCI_GETLINEENDPOSITION, index));
}

void Memo::replaceLine(int index, const QByteArray& text)
{
    if (index < 0 || index >= d->sciLineCount())
        return;
    const long end =
        d->replaceQuietly(index, d->lineStartByte(index), d->sci(Sci::SCI_GETLINEENDPOSITION, index), cp1252ToUtf8(text));
    d->sci(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(end));
    d->settledUndo().clear();
    d->settleAndSetModified(true);
}

int Memo::shiftLinesRight(int first, int last)
{
    return d->shiftLines(first, last, LineShifter::Direction::Right);
}

int Memo::shiftLinesLeft(int first, int last)
{
    return d->shiftLines(first, last, LineShifter::Direction::Left);
}

int Memo::Impl::shiftLines(int first, int last, LineShifter::Direction direction)
{
    settle();
    last = std::min(last, sciLineCount() - 1);
    if (first < 0 || first > last)
        return 0;
    const bool right = direction == LineShifter::Direction::Right;
    const int count = last - first + 1;
    const long from = lineStartByte(first);
    const long to = sci(Sci::SCI_GETLINEENDPOSITION, last);
    const long length = sci(Sci::SCI_GETLENGTH);
    const long most = length + (right ? count : 0);
    if (most >= long(INT_MAX))
        throw EMemoCapacity();
    // Lines removed above the view scroll it up, and their return does not scroll it back.
    const long top = sci(Sci::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = sci(Sci::SCI_GETXOFFSET);
    const bool afterLoneCr = from > 0 && sci(Sci::SCI_GETCHARAT, static_cast<unsigned long>(from - 1)) == '\r';
    const HeldRuns runs = heldRuns();
    try {
        // The lines keep their breaks, so each one's length changes by the blank alone; a line
        // never starts between CR and LF, so a CR in front of the first one stands alone.
        std::vector<int> lengths(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            lengths[std::size_t(k)] = chars_.start(first + k + 1) - chars_.start(first + k);
        LineShifter shifter(direction, lengths.data(), count, afterLoneCr);
        if ((to - from) * kRebuildShare >= length) {
            // Most of the text: a new document of the lines in front, the shifted ones and the
            // rest, made apart from the view, costs the control one insertion of the whole text
            // where a replacement costs it the removal of the old lines and the insertion of the
            // new ones, and a larger buffer copied.
            ILoader* const loader = createLoader(*edit, most);
            fillLoader(loader, most, [&](PieceQueue& queue) {
                const auto copy = [&queue](const char* data, std::size_t size) {
                    char* const image = queue.buffer();
                    std::memcpy(image, data, size);
                    queue.submit(size);
                    return true;
                };
                forEachPiece(runs, 0, from, false, copy);
                forEachPiece(runs, from, to, false, [&](const char* data, std::size_t size) {
                    char* const image = queue.buffer();
                    queue.submit(shifter.feed(data, size, image));
                    return true;
                });
                if (const std::size_t size = shifter.finish(queue.buffer()))
                    queue.submit(size);
                forEachPiece(runs, to, length, false, copy);
            });
            if (shifter.shifted() == 0) {
                loaderRelease(loader);
                return 0;
            }
            show(loader);
            if (shifter.mayJoinBreaks())
                indexLines();
            else
                chars_.replace(first, count, lengths.data(), count);
        } else {
            QByteArray shifted(qsizetype(to - from) + (right ? count : 0), Qt::Uninitialized);
            std::size_t written = 0;
            forEachPiece(runs, from, to, false, [&](const char* data, std::size_t size) {
                written += shifter.feed(data, size, shifted.data() + written);
                return true;
            });
            written += shifter.finish(shifted.data() + written);
            if (shifter.shifted() == 0)
                return 0;
            shifted.resize(qsizetype(written));
            // Scintilla removes the old lines before it inserts the new ones: room for them is
            // made first, so that running out of memory cannot leave the lines removed. The
            // buffer is copied whole when it grows: asked for no more than the insertion needs
            // (Scintilla wants one byte over), it keeps the room it has wherever that suffices.
            sci(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
            sci(Sci::SCI_ALLOCATE, static_cast<unsigned long>(length - (to - from) + long(written) + 1));
            if (sci(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_OK) {
                sci(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
                throw EMemoCapacity();
            }
            if (shifter.mayJoinBreaks())
                replaceQuietly(first, from, to, shifted);
            else
                replaceLinesQuietly(first, count, from, to, shifted, lengths);
        }
        sci(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(top));
        sci(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
        sci(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(to + (right ? 1 : -1) * shifter.shifted()));
        undo_.clear();
        modified_ = true;
        return shifter.shifted();
    } catch (const std::bad_alloc&) {
        throw EMemoCapacity();
    } catch (const std::system_error&) {  // no thread to be had
        throw EMemoCapacity();
    }
}

void Memo::deleteLine(int index)
{
    if (index < 0 || index >= d->sciLineCount())
        return;
    const long start = d->lineStartByte(index);
    d->replaceQuietly(index, start, d->lineEndWithBreakByte(index), QByteArray());
    d->sci(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
    d->settledUndo().clear();
    d->settleAndSetModified(true);
}

int Memo::lineFromChar(int position) const
{
    position = std::clamp(position, 0, textLength());
    return d->settledLineStarts().lineOf(position);
}

int Memo::lineStart(int index) const
{
    if (index < 0 || index >= d->sciLineCount())
        return -1;
    return d->lineStartChar(index);
}

int Memo::selStart() const
{
    return d->byteToChar(d->sci(Sci::SCI_GETSELECTIONSTART));
}

int Memo::selLength() const
{
    const long start = d->sci(Sci::SCI_GETSELECTIONSTART);
    const long end = d->sci(Sci::SCI_GETSELECTIONEND);
    return start == end ? 0 : d->byteToChar(end) - d->byteToChar(start);
}

void Memo::setSelStart(int position)
{
    d->sci(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(d->charToByte(position)));
}

void Memo::setSelLength(int length)
{
    const int start = selStart();
    const long anchor = d->charToByte(start);
    const long caret = d->charToByte(int(std::clamp<long long>(static_cast<long long>(start) + length, 0, INT_MAX)));
    d->sci(Sci::SCI_SETSELECTION, static_cast<unsigned long>(caret), anchor);
    d->sci(Sci::SCI_SCROLLCARET);
}

QByteArray Memo::selText() const
{
    return d->bytesAt(d->sci(Sci::SCI_GETSELECTIONSTART), d->sci(Sci::SCI_GETSELECTIONEND));
}

void Memo::replaceSelection(const QByteArray& text)
{
    const long end = d->replaceBytes(d->sci(Sci::SCI_GETSELECTIONSTART), d->sci(Sci::SCI_GETSELECTIONEND), text);
    d->sci(Sci::SCI_GOTOPOS, static_cast<unsigned long>(end));
}

void Memo::selectAll()
{
    d->sci(Sci::SCI_SELECTALL);
}

bool Memo::modified() const
{
    return d->settledModified();
}

void Memo::setModified(bool modified)
{
    d->settleAndSetModified(modified);
}

int Memo::maxLength() const
{
    return d->maxLength;
}

void Memo::setMaxLength(int length)
{
    d->maxLength = std::max(0, length);
}

void Memo::undo()
{
    if (d->settledUndo().empty())
        return;
    const UndoRecord record = d->settledUndo();
    const long from = d->charToByte(record.pos);
    const long to = d->charToByte(record.pos + record.inserted);
    // The replacement records itself as the new step, so a second undo takes this one back.
    d->settledUndo().clear();
    const long end = d->replaceBytes(from, to, record.removed);
    d->sci(Sci::SCI_SETSELECTION, static_cast<unsigned long>(end), from);
    d->sci(Sci::SCI_SCROLLCARET);
}

bool Memo::canUndo() const
{
    return !d->settledUndo().empty();
}

void Memo::cutToClipboard()
{
    d->sci(Sci::SCI_CUT);
}

void Memo::copyToClipboard()
{
    d->sci(Sci::SCI_COPY);
}

void Memo::pasteFromClipboard()
{
    d->sci(Sci::SCI_PASTE);
}

void Memo::clearSelection()
{
    if (d->sci(Sci::SCI_GETSELECTIONSTART) != d->sci(Sci::SCI_GETSELECTIONEND))
        replaceSelection(QByteArray());
}

void Memo::setEditorFont(const QFont& font, const QColor& color)
{
    d->font = font;
    const QFontInfo info(font);
    const QByteArray family = info.family().toUtf8();
    d->edit->SendScintilla(Sci::SCI_STYLESETFONT, static_cast<unsigned long>(Sci::STYLE_DEFAULT), family.constData());
    d->sci(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT, long(info.pointSizeF() * Sci::SC_FONT_SIZE_MULTIPLIER));
    // Qt's weights are the same 100-900 scale as Scintilla's.
    d->sci(Sci::SCI_STYLESETWEIGHT, Sci::STYLE_DEFAULT, long(font.weight()));
    d->sci(Sci::SCI_STYLESETITALIC, Sci::STYLE_DEFAULT, font.italic());
    d->sci(Sci::SCI_STYLESETUNDERLINE, Sci::STYLE_DEFAULT, font.underline());
    d->edit->SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(Sci::STYLE_DEFAULT), color);
    d->sci(Sci::SCI_STYLECLEARALL);
    d->edit->SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(kStrikeIndicator), color);
    d->strikePending = false;
    d->sci(Sci::SCI_SETINDICATORCURRENT, kStrikeIndicator);
    d->sci(Sci::SCI_INDICATORCLEARRANGE, 0, d->sci(Sci::SCI_GETLENGTH));
    if (font.strikeOut())
        d->sci(Sci::SCI_INDICATORFILLRANGE, 0, d->sci(Sci::SCI_GETLENGTH));
}

QFont Memo::editorFont() const
{
    return d->font;
}

QWidget* Memo::editWidget() const
{
    return d->edit;
}

}  // namespace platform
