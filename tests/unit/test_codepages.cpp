// Tests of the code-page tables against reference lists of what Windows gives for every byte.
#include "platform/core/codepages.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

using platform::ByteTable;

namespace {

// One line of a reference list: input byte, output byte, class, and the input's code point.
struct Entry {
    // Stays -1 for a byte the list does not give, which expectComplete() looks for; 0 would not
    // do, as it is a real output.
    int output = -1;
    QString kind;
    char32_t sourceCodePoint = 0;
};

// Reads a list into 256 entries indexed by input byte. A line "84 E4 exact U+00E4" would set entry
// 0x84 to output 0xE4, kind "exact" and code point 0xE4. A file that cannot be opened gives an
// empty vector, which expectComplete() reports by its size.
std::vector<Entry> loadReference(const QString& name)
{
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/fixtures/codepages/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Entry> entries(256);
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okIn = false, okOut = false, okCode = false;
        // value() gives an empty string for a field that is not there, and its conversion fails,
        // so a short line is passed over.
        const int input = fields.value(0).toInt(&okIn, 16);
        Entry entry;
        entry.output = fields.value(1).toInt(&okOut, 16);
        entry.kind = fields.value(2);
        // mid(2) cuts the two-character prefix off the hexadecimal digits.
        entry.sourceCodePoint = fields.value(3).mid(2).toUInt(&okCode, 16);
        // A line that does not parse leaves its entry at -1, so damage shows up later as a missing
        // byte.
        if (okIn && okOut && okCode && input >= 0 && input < 256)
            entries[input] = entry;
    }
    return entries;
}

// Every byte must be listed once: a damaged list must not pass as "no differences". Its failures
// end only this helper: callers wrap it in ASSERT_NO_FATAL_FAILURE.
void assertComplete(const std::vector<Entry>& list)
{
    ASSERT_EQ(list.size(), 256u) << "reference list missing";
    for (int b = 0; b < 256; ++b)
        ASSERT_GE(list[b].output, 0) << "reference list lacks byte " << b;
}

// Uses EXPECT rather than ASSERT, so one run reports each differing byte and not just the first.
void expectTableMatches(const ByteTable& table, const std::vector<Entry>& reference)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(table[b], reference[b].output)
            << std::hex << "byte 0x" << b << " (" << reference[b].kind.toStdString() << ")";
}

}  // namespace

TEST(CodePages, OemToAnsiMatchesWindowsForEveryByte)
{
    const auto reference = loadReference(QStringLiteral("oem850_to_ansi1252.txt"));
    ASSERT_NO_FATAL_FAILURE(assertComplete(reference));
    expectTableMatches(platform::kOemToAnsi, reference);
}

TEST(CodePages, AnsiToOemMatchesWindowsForEveryByte)
{
    const auto reference = loadReference(QStringLiteral("ansi1252_to_oem850.txt"));
    ASSERT_NO_FATAL_FAILURE(assertComplete(reference));
    expectTableMatches(platform::kAnsiToOem, reference);
}

// A character that both sets hold comes back unchanged from a trip through the other set.
TEST(CodePages, RoundTripOfEveryCharacterBothSetsHold)
{
    const auto oemList = loadReference(QStringLiteral("oem850_to_ansi1252.txt"));
    const auto ansiList = loadReference(QStringLiteral("ansi1252_to_oem850.txt"));
    ASSERT_NO_FATAL_FAILURE(assertComplete(oemList));
    ASSERT_NO_FATAL_FAILURE(assertComplete(ansiList));
    int exactOem = 0, exactAnsi = 0;
    for (int b = 0; b < 256; ++b) {
        if (oemList[b].kind == QLatin1String("exact")) {
            ++exactOem;
            EXPECT_EQ(platform::kAnsiToOem[platform::kOemToAnsi[b]], b) << "850 byte " << b;
        }
        if (ansiList[b].kind == QLatin1String("exact")) {
            ++exactAnsi;
            EXPECT_EQ(platform::kOemToAnsi[platform::kAnsiToOem[b]], b) << "1252 byte " << b;
        }
    }
    EXPECT_EQ(exactOem, 225);
    EXPECT_EQ(exactAnsi, 225);
}

TEST(CodePages, KnownPairs)
{
    struct Pair {
        const ByteTable* table;
        unsigned char from, to;
        const char* what;
    };
    // Literal values that do not depend on the reference files. Direction matters: 0x84 is ä in
    // 850 and becomes 0xE4, but in 1252 it is a low quotation mark and becomes 0x22.
    const Pair pairs[] = {
        {&platform::kOemToAnsi, 0x84, 0xE4, "ä"},
        {&platform::kOemToAnsi, 0x81, 0xFC, "ü"},
        {&platform::kOemToAnsi, 0xE1, 0xDF, "ß"},
        {&platform::kOemToAnsi, 0x8E, 0xC4, "Ä"},
        {&platform::kOemToAnsi, 0xC4, 0x2D, "box line to -"},
        {&platform::kOemToAnsi, 0xDA, 0x2B, "box corner to +"},
        {&platform::kOemToAnsi, 0xB3, 0xA6, "box vertical to ¦"},
        {&platform::kOemToAnsi, 0x0D, 0x0D, "CR"},
        {&platform::kOemToAnsi, 0x0A, 0x0A, "LF"},
        {&platform::kAnsiToOem, 0xE4, 0x84, "ä"},
        {&platform::kAnsiToOem, 0xFC, 0x81, "ü"},
        {&platform::kAnsiToOem, 0xDF, 0xE1, "ß"},
        {&platform::kAnsiToOem, 0x80, 0x3F, "€ to ?"},
        {&platform::kAnsiToOem, 0x81, 0x3F, "undefined to ?"},
        {&platform::kAnsiToOem, 0x84, 0x22, "„ to \""},
        {&platform::kAnsiToOem, 0x96, 0x2D, "– to -"},
        {&platform::kAnsiToOem, 0x95, 0x07, "• to 07"},
        {&platform::kAnsiToOem, 0x00, 0x00, "NUL"},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ((*p.table)[p.from], p.to) << p.what;
}

// The upper-case oracle is Unicode's simple upper case of each 1252 character, kept only where the
// result is again a single 1252 character (ß and µ have none in 1252 and stay).
TEST(CodePages, AnsiUpperIsUnicodeUpperCaseWithin1252)
{
    const auto ansiList = loadReference(QStringLiteral("ansi1252_to_oem850.txt"));
    ASSERT_NO_FATAL_FAILURE(assertComplete(ansiList));
    for (int b = 0; b < 256; ++b) {
        const char32_t upper = QChar::toUpper(ansiList[b].sourceCodePoint);
        int expected = b;
        for (int c = 0; c < 256; ++c)
            if (ansiList[c].sourceCodePoint == upper)
                expected = c;
        EXPECT_EQ(platform::AnsiUpperChar(static_cast<unsigned char>(b)), expected)
            << std::hex << "byte 0x" << b;
    }
}

TEST(CodePages, AnsiUpperNamedCases)
{
    // clang-format off
    const struct {
        unsigned char from, to;
    } cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'}, {0x00, 0x00},
        {0xE4, 0xC4} /* ä */, {0xF6, 0xD6} /* ö */, {0xFC, 0xDC} /* ü */, {0xFE, 0xDE} /* þ */,
        {0x9A, 0x8A} /* š */, {0x9C, 0x8C} /* œ */, {0x9E, 0x8E} /* ž */, {0xFF, 0x9F} /* ÿ */,
        {0xDF, 0xDF} /* ß */, {0xB5, 0xB5} /* µ */, {0x83, 0x83} /* ƒ */, {0xF7, 0xF7} /* ÷ */,
        {0xD7, 0xD7} /* × */, {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(platform::AnsiUpperChar(c.from), c.to) << std::hex << "byte 0x" << int(c.from);
}

TEST(CodePages, BufferRoutinesConvertEveryByteAndKeepTheLength)
{
    // Each byte holds its own index, so position b of a result must equal entry b of the table.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);

    // CharUpperBuffA() changes its argument in place, so it gets a copy; the two conversions below
    // return new arrays and still need the original.
    QByteArray upper = all;
    platform::CharUpperBuffA(upper);
    const QByteArray oem = platform::AnsiToOem(all);
    const QByteArray ansi = platform::OemToAnsi(all);
    // Lengths are asserted before the loop indexes the results.
    ASSERT_EQ(upper.size(), 256);
    ASSERT_EQ(oem.size(), 256);
    ASSERT_EQ(ansi.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Plain char is signed on many platforms, where 0xC4 would compare as -60 without the
        // cast.
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), platform::kAnsiUpper[b]);
        EXPECT_EQ(static_cast<unsigned char>(oem[b]), platform::kAnsiToOem[b]);
        EXPECT_EQ(static_cast<unsigned char>(ansi[b]), platform::kOemToAnsi[b]);
    }
    // The source is left alone; an embedded NUL does not end the conversion.
    EXPECT_EQ(static_cast<unsigned char>(all[0xE4]), 0xE4);
    // The length of 3 is passed because the constructor would otherwise stop at the NUL.
    EXPECT_EQ(platform::OemToAnsi(QByteArray("\x84\0\x81", 3)), QByteArray("\xE4\0\xFC", 3));
    EXPECT_TRUE(platform::AnsiToOem(QByteArray()).isEmpty());
}
