// Tests of the DOS <-> Windows conversion of a document: bytes, line shape, modified rule and caret.
#include "editor/conversion.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(const char* text, qsizetype length = -1) { return QByteArray(text, length); }

}  // namespace

TEST(Conversion, DocumentTable)
{
    struct Case {
        const char* name;
        QByteArray text;
        const platform::ByteTable* table;
        QByteArray expected;
        bool replacesLines, marksModified, changesText;
        qsizetype caret;
    };
    const Case cases[] = {
        {"empty document", QByteArray(), &platform::kOemToAnsi, QByteArray(), false, false, false, 0},
        {"ASCII only: unchanged but modified", bytes("Hallo Welt"), &platform::kOemToAnsi, bytes("Hallo Welt"),
         true, true, false, 10},
        {"DOS umlauts to Windows", bytes("\x84\x94\x81\xE1\r\n\x8E\x99\x9A"), &platform::kOemToAnsi,
         bytes("\xE4\xF6\xFC\xDF\r\n\xC4\xD6\xDC"), true, true, true, 9},
        {"Windows umlauts to DOS", bytes("\xE4\xF6\xFC\xDF\r\n\xC4\xD6\xDC"), &platform::kAnsiToOem,
         bytes("\x84\x94\x81\xE1\r\n\x8E\x99\x9A"), true, true, true, 9},
        {"box drawing to plain characters", bytes("\xDA\xC4\xBF\r\n\xB3 \xB3"), &platform::kOemToAnsi,
         bytes("+-+\r\n\xA6 \xA6"), true, true, true, 8},
        {"euro and typographic quotes to DOS", bytes("\x80 \x84" "a\x93"), &platform::kAnsiToOem,
         bytes("? \"a\""), true, true, true, 5},
        {"final break: caret before it", bytes("\x84\r\n"), &platform::kOemToAnsi, bytes("\xE4\r\n"), true, true,
         true, 1},
        {"empty lines in the middle stay empty", bytes("a\r\n\r\n\r\nb"), &platform::kOemToAnsi,
         bytes("a\r\n\r\n\r\nb"), true, true, false, 8},
        {"only empty lines: not modified", bytes("\r\n\r\n"), &platform::kAnsiToOem, bytes("\r\n\r\n"), true, false,
         false, 2},
        {"NUL does not end a line's conversion", bytes("\x84\0\x84", 3), &platform::kOemToAnsi,
         bytes("\xE4\0\xE4", 3), true, true, true, 3},
    };
    for (const Case& c : cases) {
        QByteArray text = c.text;
        const CharsetConversion result = ConvertCharset(text, *c.table);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(result.replacesLines, c.replacesLines) << c.name;
        EXPECT_EQ(result.marksModified, c.marksModified) << c.name;
        EXPECT_EQ(result.changesText, c.changesText) << c.name;
        EXPECT_EQ(result.caret, c.caret) << c.name;
    }
}

// A line far longer than the edit control's 4096-character line buffer is converted to its end.
TEST(Conversion, LongLinesAreConvertedWhole)
{
    QByteArray text = QByteArray(10000, '\x84') + "\r\n" + QByteArray(5000, '\x81');
    const CharsetConversion result = ConvertCharset(text, platform::kOemToAnsi);
    EXPECT_EQ(text, QByteArray(10000, '\xE4') + "\r\n" + QByteArray(5000, '\xFC'));
    EXPECT_EQ(result.caret, text.size());
}

// DOS -> Windows -> DOS gives the first text again for every character both sets hold, in the
// first line, the middle and the last line alike.
TEST(Conversion, RoundTripRestoresEveryCharacterBothSetsHold)
{
    QByteArray held;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n' && platform::kAnsiToOem[platform::kOemToAnsi[b]] == b)
            held += static_cast<char>(b);
    ASSERT_EQ(held.size(), 225 - 2);
    const QByteArray original = held + "\r\n" + held + "\r\n\r\n" + held;
    QByteArray text = original;
    ConvertCharset(text, platform::kOemToAnsi);
    EXPECT_NE(text, original);
    ConvertCharset(text, platform::kAnsiToOem);
    EXPECT_EQ(text, original);
}
