// Tests of the 1252 <-> Unicode tables and the whole-text conversions.
#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

using namespace platform;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

}  // namespace

TEST(Cp1252, HighHalfTable)
{
    // The published 1252 table for 0x80-0x9F; the undefined bytes keep their own value.
    // clang-format off
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // clang-format on
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(cp1252ToUnicode(static_cast<unsigned char>(0x80 + i)), expected[i]) << "byte " << 0x80 + i;
    for (int b : {0x00, 0x0A, 0x0D, 0x41, 0x7F, 0xA0, 0xC4, 0xDF, 0xFF})
        EXPECT_EQ(cp1252ToUnicode(static_cast<unsigned char>(b)), char16_t(b));
}

TEST(Cp1252, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(unicodeToCp1252(cp1252ToUnicode(static_cast<unsigned char>(b))), b);
    // Every other code point has no byte: the C1 ones 1252 gave letters, U+0100 and the ones
    // beside the highest 1252 has.
    for (char32_t cp : {0x80u, 0x9Fu, 0x100u, 0x2012u, 0x2121u, 0x2123u, 0xFFFDu, 0x10000u})
        EXPECT_EQ(unicodeToCp1252(cp), -1) << cp;

    const QByteArray bytes = allBytes();
    EXPECT_EQ(qStringToCp1252(cp1252ToQString(bytes)), bytes);

    const QByteArray utf8 = cp1252ToUtf8(bytes);
    EXPECT_EQ(QString::fromUtf8(utf8), cp1252ToQString(bytes));  // the images are plain, valid UTF-8
    EXPECT_EQ(utf8ToCp1252(utf8.constData(), std::size_t(utf8.size())), bytes);
    EXPECT_EQ(utf8CodePoints(utf8.constData(), std::size_t(utf8.size())), 256u);
}

TEST(Cp1252, WhatCp1252CannotHoldBecomesQuestionMark)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"C1 code point that no byte maps to", QString(QChar(0x0080)), "?"},
        {"Latin Extended-A outside 1252", QString::fromUtf8("\xc5\x82\xc4\x9b"), "??"},
        {"mapped neighbours", QString::fromUtf8("\xc5\x93\xc5\xa0\xe2\x80\x9e"), "\x9c\x8a\x84"},
        {"replacement character", QString(QChar(0xFFFD)), "?"},
        {"surrogate pair is one character", QString::fromUtf8("a\xf0\x9f\x98\x80z"), "a?z"},
        {"lone surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), "?x"},
        {"empty", QString(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qStringToCp1252(c.text), c.expected) << c.name;
        const QByteArray utf8 = c.text.toUtf8();
        if (!c.text.contains(QChar(0xD800))) {  // a lone surrogate has no UTF-8 form
            EXPECT_EQ(utf8ToCp1252(utf8.constData(), std::size_t(utf8.size())), c.expected) << c.name;
        }
    }
}

TEST(Cp1252, BrokenUtf8GivesOneQuestionMarkPerStrayByte)
{
    struct Case {
        QByteArray utf8;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"\xe2\x82", "??"},           // cut three-byte sequence
        {"a\x80z", "a?z"},            // continuation byte alone
        {"\xc3", "?"},                // lead byte at the end
        {"\xc0\xaf", "??"},           // overlong form
        {"\xf0\x9f\x98\x80", "?"},    // four bytes: one character outside 1252
        {"\xf0\x9f\x98", "???"},      // cut four-byte sequence
    };
    for (const Case& c : cases) {
        const auto n = std::size_t(c.utf8.size());
        EXPECT_EQ(utf8ToCp1252(c.utf8.constData(), n), c.expected) << c.utf8.toHex().constData();
        EXPECT_EQ(utf8CodePoints(c.utf8.constData(), n), std::size_t(c.expected.size())) << c.utf8.toHex().constData();
    }
}

// The conversions copy ASCII in blocks of sixteen: a non-ASCII byte at every offset around the
// block edges must come out right.
TEST(Cp1252, NonAsciiAtEveryOffset)
{
    for (int length = 1; length <= 40; ++length) {
        for (int at = 0; at < length; ++at) {
            QByteArray bytes(length, 'a');
            bytes[at] = '\x80';
            const QByteArray utf8 = cp1252ToUtf8(bytes);
            ASSERT_EQ(utf8.size(), length + 2) << length << " " << at;
            EXPECT_EQ(cp1252Utf8Length(bytes.constData(), std::size_t(length)), std::size_t(utf8.size()));
            EXPECT_EQ(QString::fromUtf8(utf8), cp1252ToQString(bytes));
            EXPECT_EQ(utf8ToCp1252(utf8.constData(), std::size_t(utf8.size())), bytes);
            EXPECT_EQ(utf8CodePoints(utf8.constData(), std::size_t(utf8.size())), std::size_t(length));
        }
    }
}

// The buffer form of the conversion back to 1252 stays within the input's length, however far the
// copying of sixteen bytes at a time runs ahead of what it gives.
TEST(Cp1252, BufferConversionStaysWithinTheInputsLength)
{
    const QByteArray texts[] = {QByteArray("a") + QByteArray(20, '\x80'),
                                QByteArray(15, 'a') + "\xE4" + QByteArray(5, '\x80'), QByteArray(40, 'x')};
    for (const QByteArray& bytes : texts) {
        const QByteArray utf8 = cp1252ToUtf8(bytes);
        QByteArray out(utf8.size() + 8, '#');
        const std::size_t written = utf8ToCp1252(utf8.constData(), std::size_t(utf8.size()), out.data());
        EXPECT_EQ(out.left(qsizetype(written)), bytes);
        EXPECT_EQ(out.mid(utf8.size()), QByteArray(8, '#'));
    }
}

// Through a table in one pass, the same as converting to 1252, translating each byte and
// converting back, and its length the same counted alone: for every byte, broken sequences, images growing from one byte to three and
// shrinking, and tables that keep ASCII and that do not.
TEST(Cp1252, Utf8ThroughTableIsTheConversionsRoundTheTable)
{
    ByteTable reversed;
    ByteTable toEuro;
    for (int b = 0; b < 256; ++b) {
        reversed[std::size_t(b)] = static_cast<unsigned char>(255 - b);
        toEuro[std::size_t(b)] = 0x80;
    }
    ByteTable identity;
    for (int b = 0; b < 256; ++b)
        identity[std::size_t(b)] = static_cast<unsigned char>(b);
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += QByteArray(b % 19, 'a') + char(b);
    // Two-byte sequences at the edges of U+0080-U+00FF, C1 code points 1252 has and has not, and
    // leads without their continuation.
    const QByteArray twoBytes("\xc2\x80\xc2\x81\xc2\x9f\xc2\xa0\xc2\xbf\xc3\x80\xc3\xbf\xc2" "A\xc3\xc3\xa4\xc2\xc0");
    const QByteArray texts[] = {cp1252ToUtf8(every), QByteArray("\xe2\x82" "a\x80z\xc3"), twoBytes, QByteArray(37, 'q'),
                                QByteArray()};
    const ByteTable* const tables[] = {&identity, &reversed, &toEuro, &kOemToAnsi, &kAnsiToOem};
    for (const ByteTable* table : tables) {
        for (const QByteArray& utf8 : texts) {
            QByteArray bytes = utf8ToCp1252(utf8.constData(), std::size_t(utf8.size()));
            TranslateBytes(bytes.data(), std::size_t(bytes.size()), *table);
            std::vector<char> out(std::size_t(utf8.size()) * kMaxUtf8PerCp1252);
            const std::size_t written =
                utf8ThroughTable(utf8.constData(), std::size_t(utf8.size()), *table, out.data());
            EXPECT_EQ(QByteArray(out.data(), qsizetype(written)), cp1252ToUtf8(bytes)) << utf8.size();
            // Its length counted without making it.
            EXPECT_EQ(utf8ThroughTableLength(utf8.constData(), std::size_t(utf8.size()), *table), written);
        }
    }
}

TEST(Cp1252, RawBufferConversionStaysWithinThreeBytesPerCharacter)
{
    // Worst case: every byte has a three-byte image.
    const QByteArray bytes(100, '\x80');
    std::vector<char> out(std::size_t(bytes.size()) * kMaxUtf8PerCp1252);
    const std::size_t written = cp1252ToUtf8(bytes.constData(), std::size_t(bytes.size()), out.data());
    EXPECT_EQ(written, out.size());
    EXPECT_EQ(utf8ToCp1252(out.data(), written), bytes);
}
