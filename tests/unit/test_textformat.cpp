// Tests of the text file format: reading any line breaks into CR LF text and writing the three forms.
#include "editor/textformat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <random>
#include <string>
#include <vector>

namespace {

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

std::string shown(const QByteArray& b)
{
    std::string out;
    for (char c : b) {
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c == '\0')
            out += "<NUL>";
        else
            out += c;
    }
    return out;
}

// The reading rule spelled out byte by byte, as the oracle for the fast decoder.
QByteArray referenceDecode(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\r') {
            out += "\r\n";
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (in[i] == '\n') {
            out += "\r\n";
        } else {
            out += in[i];
        }
    }
    return out;
}

// The writing rule through the line list: the pieces between CR LF pairs, an empty last piece
// left out, each followed by the terminator.
QByteArray referenceEncode(const QByteArray& text, LineEnding form)
{
    if (form == LineEnding::CrLf)
        return text;
    const char terminator = form == LineEnding::Lf ? '\n' : '\r';
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype pair = text.indexOf("\r\n", start);
        if (pair < 0)
            break;
        lines.append(text.mid(start, pair - start));
        start = pair + 2;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + terminator;
    return out;
}

QByteArray decodeInBlocks(const QByteArray& in, const std::vector<qsizetype>& cuts)
{
    QByteArray text;
    LineBreakDecoder decoder([&](const char* data, qsizetype length) { text.append(data, length); });
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        decoder.feed(in.constData() + at, cut - at);
        at = cut;
    }
    decoder.feed(in.constData() + at, in.size() - at);
    decoder.finish();
    EXPECT_EQ(decoder.decodedLength(), text.size());
    return text;
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/tests/fixtures/lineendings/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

}  // namespace

TEST(TextFormat, FormatBoxEntries)
{
    ASSERT_EQ(kLineEndingFormats.size(), 3u);
    EXPECT_STREQ(kLineEndingFormats[0].entry, "DOS/Windows CR+LF");
    EXPECT_STREQ(kLineEndingFormats[1].entry, "Unix        LF");
    EXPECT_STREQ(kLineEndingFormats[2].entry, "Apple       CR");
    EXPECT_EQ(kLineEndingFormats[0].ending, LineEnding::CrLf);
    EXPECT_EQ(kLineEndingFormats[1].ending, LineEnding::Lf);
    EXPECT_EQ(kLineEndingFormats[2].ending, LineEnding::Cr);
    EXPECT_EQ(kDefaultLineEnding, LineEnding::Lf);
    EXPECT_EQ(lineEndingForIndex(0), LineEnding::CrLf);
    EXPECT_EQ(lineEndingForIndex(2), LineEnding::Cr);
    EXPECT_EQ(lineEndingForIndex(-1), LineEnding::Lf);  // an empty box
    EXPECT_EQ(lineEndingForIndex(3), LineEnding::Lf);
}

TEST(TextFormat, ReadingTurnsEveryBreakIntoCrLf)
{
    struct Case {
        std::string file, text;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc\r\n", "abc\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"abc\n", "abc\r\n"},
        {"abc\r", "abc\r\n"},  // lone CR at the very end
        {"\r", "\r\n"},
        {"\n", "\r\n"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"a\n\rb", "a\r\n\r\nb"},      // LF CR: two breaks
        {"a\r\r\nb", "a\r\n\r\nb"},    // CR CR LF: two breaks
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {std::string("a\0b\nc\0", 6), std::string("a\0b\r\nc\0", 7)},  // NUL bytes kept
    };
    for (const Case& c : cases) {
        const QByteArray file = bytes(c.file);
        EXPECT_EQ(shown(decodeLineBreaks(file)), shown(bytes(c.text))) << "file " << shown(file);
    }
}

TEST(TextFormat, BreaksSplitAcrossReadBlocks)
{
    // Every way of cutting these files into two or three blocks gives the same text, in
    // particular a CR at the end of a block with or without an LF at the start of the next.
    const std::string files[] = {"a\r\nb", "a\rb", "a\r\r\nb\r", "\r\n\r\n", "ab\n\rcd\r", "\r"};
    for (const std::string& f : files) {
        const QByteArray file = bytes(f);
        const QByteArray expected = referenceDecode(file);
        for (qsizetype i = 0; i <= file.size(); ++i) {
            EXPECT_EQ(shown(decodeInBlocks(file, {i})), shown(expected)) << shown(file) << " cut " << i;
            for (qsizetype j = i; j <= file.size(); ++j)
                EXPECT_EQ(shown(decodeInBlocks(file, {i, j})), shown(expected))
                    << shown(file) << " cuts " << i << "," << j;
        }
    }
    // Each block's text goes out as one piece once the block is read; only a CR at the end of a
    // block waits for the next block (or the end).
    std::vector<QByteArray> pieces;
    LineBreakDecoder decoder([&](const char* data, qsizetype length) { pieces.emplace_back(data, length); });
    decoder.feed("x\ny\r", 4);
    decoder.feed("\nz\r", 3);
    decoder.finish();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(shown(pieces[0]), "x<CR><LF>y");
    EXPECT_EQ(shown(pieces[1]), "<CR><LF>z");
    EXPECT_EQ(shown(pieces[2]), "<CR><LF>");
    EXPECT_EQ(decoder.decodedLength(), 9);
}

TEST(TextFormat, WritingEachForm)
{
    struct Case {
        std::string text, form0, form1, form2;
    } cases[] = {
        {"", "", "", ""},
        {"abc", "abc", "abc\n", "abc\r"},
        {"abc\r\n", "abc\r\n", "abc\n", "abc\r"},
        {"\r\n", "\r\n", "\n", "\r"},
        {"\r\n\r\n", "\r\n\r\n", "\n\n", "\r\r"},
        {"a\r\nb", "a\r\nb", "a\nb\n", "a\rb\r"},
        {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", "a\n\nb\n", "a\r\rb\r"},
        {std::string("\0\r\n\0", 4), std::string("\0\r\n\0", 4), std::string("\0\n\0\n", 4),
         std::string("\0\r\0\r", 4)},
    };
    for (const Case& c : cases) {
        const QByteArray text = bytes(c.text);
        const std::string* expected[] = {&c.form0, &c.form1, &c.form2};
        for (int form = 0; form < 3; ++form) {
            const LineEnding ending = LineEnding(form);
            const QByteArray written = encodeLineBreaks(text, ending);
            EXPECT_EQ(shown(written), shown(bytes(*expected[form]))) << shown(text) << " form " << form;
            EXPECT_EQ(encodedSize(text, ending), written.size()) << shown(text) << " form " << form;
        }
    }
}

TEST(TextFormat, GoldenFilesOfEveryForm)
{
    // A file with CR, LF, CR LF, LF CR and CR CR LF breaks, bytes 0x80-0xFF and a NUL; read, then
    // written in each form, it must give the golden file byte for byte.
    const QByteArray text = decodeLineBreaks(fixture("mixed.txt"));
    EXPECT_EQ(text, fixture("mixed.crlf"));
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::CrLf), fixture("mixed.crlf"));
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::Lf), fixture("mixed.lf"));
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::Cr), fixture("mixed.cr"));
    // Each golden file read again and written in its own form comes back unchanged.
    EXPECT_EQ(encodeLineBreaks(decodeLineBreaks(fixture("mixed.lf")), LineEnding::Lf), fixture("mixed.lf"));
    EXPECT_EQ(encodeLineBreaks(decodeLineBreaks(fixture("mixed.cr")), LineEnding::Cr), fixture("mixed.cr"));
}

TEST(TextFormat, RoundTripsOfAllByteValues)
{
    // Every byte but CR and LF survives reading and writing unchanged in each form.
    QByteArray line;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            line += char(b);
    const QByteArray lfFile = line + '\n' + line + '\n';
    const QByteArray text = decodeLineBreaks(lfFile);
    EXPECT_EQ(text, line + "\r\n" + line + "\r\n");
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::Lf), lfFile);
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::Cr), line + '\r' + line + '\r');
    EXPECT_EQ(encodeLineBreaks(text, LineEnding::CrLf), text);
    // A file of LF breaks without a final LF gains one.
    EXPECT_EQ(encodeLineBreaks(decodeLineBreaks(line + '\n' + line), LineEnding::Lf), lfFile);
}

TEST(TextFormat, RandomTextsMatchTheRules)
{
    // Random files over an alphabet dense in breaks, some large enough to cross the writer's
    // pieces, checked against the rules spelled out byte by byte.
    std::mt19937 random(1252);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', char(0xE4)};
    for (int round = 0; round < 300; ++round) {
        const int length = round < 297 ? int(random() % 40) : 1100000 + int(random() % 1000);
        QByteArray file(length, Qt::Uninitialized);
        for (char& c : file)
            c = alphabet[random() % sizeof alphabet];
        const QByteArray text = decodeLineBreaks(file);
        ASSERT_EQ(text, referenceDecode(file)) << shown(file);
        for (int form = 0; form < 3; ++form) {
            const QByteArray expected = referenceEncode(text, LineEnding(form));
            ASSERT_EQ(encodeLineBreaks(text, LineEnding(form)), expected) << shown(text) << " form " << form;
            ASSERT_EQ(encodedSize(text, LineEnding(form)), expected.size());
        }
    }
}

TEST(TextFormat, LongLinesAreWrittenWhole)
{
    // Lines longer than 4096 characters and longer than the writer's pieces stay whole.
    for (qsizetype length : {qsizetype(4097), qsizetype(10001), qsizetype(3) << 20}) {
        const QByteArray longLine(length, 'x');
        const QByteArray text = "a\r\n" + longLine + "\r\nb";
        std::vector<qsizetype> pieces;
        QByteArray written;
        encodeLineBreaks(text, LineEnding::Cr, [&](const char* data, qsizetype n) {
            pieces.push_back(n);
            written.append(data, n);
        });
        EXPECT_EQ(written, "a\r" + longLine + "\rb\r") << length;
        // Short lines are gathered, never handed over one by one.
        EXPECT_LE(pieces.size(), 4u) << length;
    }
}
