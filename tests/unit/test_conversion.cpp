// Tests of what converting a document's lines leaves behind besides the characters: modified rule and caret.
#include "editor/conversion.h"
#include "inmemorypieces.h"

#include <gtest/gtest.h>

namespace {

// With -1 QByteArray measures up to the first NUL, so a text that contains one needs its length
// given.
QByteArray bytes(const char* text, qsizetype length = -1) { return QByteArray(text, length); }

}  // namespace

TEST(Conversion, EffectsTable)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool replacesLines, marksModified;
        qsizetype caret;
    };
    // The expected caret is the end of the text, but before a final line break. The two-line text
    // has 4 characters, a break of 2 and 3 more, so 9; "\r\n\r\n" has 4 and loses its last break,
    // so 2. Only a text with at least one character besides breaks is marked modified.
    const Case cases[] = {
        {"empty document", QByteArray(), false, false, 0},
        {"ASCII only: modified though nothing changes", bytes("Hallo Welt"), true, true, 10},
        {"two lines", bytes("\x84\x94\x81\xE1\r\n\x8E\x99\x9A"), true, true, 9},
        {"final break: caret before it", bytes("\x84\r\n"), true, true, 1},
        {"final LF alone", bytes("ab\n"), true, true, 2},
        {"final CR alone", bytes("ab\r"), true, true, 2},
        {"empty lines in the middle", bytes("a\r\n\r\n\r\nb"), true, true, 8},
        {"only empty lines: not modified", bytes("\r\n\r\n"), true, false, 2},
        {"a character after many breaks", bytes("\r\n\r\n\r\n\r\nx"), true, true, 9},
        {"NUL is a character of its line", bytes("\0", 1), true, true, 1},
        {"lines far longer than 4096 characters",
         QByteArray(10000, '\x84') + "\r\n" + QByteArray(5000, '\x81'), true, true, 15002},
    };
    // Pieces as small as one character: the reading must not depend on where pieces end.
    for (const Case& c : cases) {
        // Length 1 splits each CR LF between two pieces, while 1 << 20 is longer than any text
        // here and gives it in one piece.
        for (qsizetype pieceLength : {1, 2, 3, 1 << 20}) {
            const CharsetConversion result = ConversionEffects(c.text.size(), PiecesOf(c.text, pieceLength));
            EXPECT_EQ(result.replacesLines, c.replacesLines) << c.name << ", pieces of " << pieceLength;
            EXPECT_EQ(result.marksModified, c.marksModified) << c.name << ", pieces of " << pieceLength;
            EXPECT_EQ(result.caret, c.caret) << c.name << ", pieces of " << pieceLength;
        }
    }
}

// Only what the rules need is read: the first piece of an ordinary text and its end.
TEST(Conversion, EffectsReadLittleOfALargeText)
{
    // The last line break sits a million characters in, so a full read would go far beyond the
    // limit below.
    const QByteArray text = QByteArray(1000000, 'x') + "\r\n";
    qsizetype read = 0;
    const TextPieces pieces = PiecesOf(text, 4096);
    const TextPieces counted = [&](qsizetype from, qsizetype to, qsizetype overlap, bool backwards,
                                   const PieceReader& reader) {
        pieces(from, to, overlap, backwards, [&](QByteArrayView piece, qsizetype start) {
            read += piece.size();
            // The reader's answer is passed on, because false is what stops PiecesOf() from
            // handing out further pieces.
            return reader(piece, start);
        });
    };
    const CharsetConversion result = ConversionEffects(text.size(), counted);
    EXPECT_TRUE(result.marksModified);
    EXPECT_EQ(result.caret, 1000000);
    // Leaves room for one piece of 4096 and two characters at the end.
    EXPECT_LE(read, 4096 + 2);
}
