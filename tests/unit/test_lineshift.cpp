// Tests of the one-pass line shift against shifting the lines one by one, over pieces cut anywhere.
#include "platform/editarea/lineshift.h"

#include "platform/core/linebreaks.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

using platform::LineShifter;

namespace {

struct Shifted {
    QByteArray text;
    std::vector<int> lengths;
    int shifted = 0;
};

// Each of the control's lines on its own, with its length in bytes.
Shifted lineByLine(const QByteArray& text, LineShifter::Direction direction)
{
    Shifted result;
    platform::forEachControlLine(text, [&](QByteArrayView line) {
        if (direction == LineShifter::Direction::Right) {
            result.text += ' ' + line.toByteArray();
            ++result.shifted;
        } else if (line.startsWith(' ')) {
            line = line.sliced(1);
            result.text += line;
            ++result.shifted;
        } else {
            result.text += line;
        }
        result.lengths.push_back(int(line.size()) + (direction == LineShifter::Direction::Right ? 1 : 0));
    });
    return result;
}

// The text in pieces that end at the given cuts, through one shifter.
Shifted inPieces(const QByteArray& text, LineShifter::Direction direction, const std::vector<int>& cuts,
    bool afterLoneCr = false, bool* mayJoin = nullptr)
{
    Shifted result;
    platform::forEachControlLine(text, [&](QByteArrayView line) { result.lengths.push_back(int(line.size())); });
    LineShifter shifter(direction, result.lengths.data(), int(result.lengths.size()), afterLoneCr);
    std::string out(std::size_t(2 * text.size() + 1), '\0');
    std::size_t written = 0;
    int begin = 0;
    for (int cut : cuts) {
        written += shifter.feed(text.constData() + begin, std::size_t(cut - begin), out.data() + written);
        begin = cut;
    }
    written += shifter.feed(text.constData() + begin, std::size_t(text.size() - begin), out.data() + written);
    written += shifter.finish(out.data() + written);
    result.text = QByteArray(out.data(), qsizetype(written));
    result.shifted = shifter.shifted();
    if (mayJoin)
        *mayJoin = shifter.mayJoinBreaks();
    return result;
}

const char* const kTexts[] = {
    "",
    "a",
    " ",
    "  two blanks",
    "\tTab",
    "a\r\nb",
    "a\r\nb\r\n",
    " a\r\nb\r\n c\r\n",
    "\r\n\r\n",
    "lone\rCR\nand LF\n",
    "\r\r\n\n\r",
    " \r \n \r\n ",
    "a\r \nb",
    "\xC3\xA4 umlaut\r\n \xE2\x82\xAC euro\n\xE2\x82\xAC",
    "last line without break",
};

}  // namespace

// Every text, both ways, as one piece and cut in two at every byte: the result, the lengths and
// the count are those of shifting each line on its own.
TEST(LineShifter, MatchesLineByLineAtEveryCut)
{
    for (const char* raw : kTexts) {
        const QByteArray text(raw);
        for (auto direction : {LineShifter::Direction::Right, LineShifter::Direction::Left}) {
            const Shifted expected = lineByLine(text, direction);
            for (int cut = 0; cut <= text.size(); ++cut) {
                const Shifted got = inPieces(text, direction, {cut});
                const std::string where = "text \"" + text.toStdString() + "\" cut at " + std::to_string(cut)
                                          + (direction == LineShifter::Direction::Right ? " right" : " left");
                EXPECT_EQ(got.text, expected.text) << where;
                EXPECT_EQ(got.lengths, expected.lengths) << where;
                EXPECT_EQ(got.shifted, expected.shifted) << where;
            }
        }
    }
}

// One byte a piece: every CR stands at a piece's end.
TEST(LineShifter, MatchesLineByLineInSingleBytes)
{
    for (const char* raw : kTexts) {
        const QByteArray text(raw);
        std::vector<int> cuts;
        for (int k = 1; k < text.size(); ++k)
            cuts.push_back(k);
        for (auto direction : {LineShifter::Direction::Right, LineShifter::Direction::Left}) {
            const Shifted expected = lineByLine(text, direction);
            const Shifted got = inPieces(text, direction, cuts);
            EXPECT_EQ(got.text, expected.text) << raw;
            EXPECT_EQ(got.lengths, expected.lengths) << raw;
        }
    }
}

// A blank taken from a line behind a lone CR may let that CR join the LF behind it.
TEST(LineShifter, TellsWhereBreaksMayJoin)
{
    struct Row {
        const char* text;
        bool afterLoneCr;
        bool mayJoin;
    };
    const Row rows[] = {
        {"a\r \nb", false, true},
        {"a\r\n \nb", false, false},
        {"a\n \nb", false, false},
        {" \nb", true, true},
        {" \nb", false, false},
        {"a\rb", false, false},
    };
    for (const Row& row : rows) {
        const QByteArray text(row.text);
        for (int cut = 0; cut <= text.size(); ++cut) {
            bool mayJoin = false;
            inPieces(text, LineShifter::Direction::Left, {cut}, row.afterLoneCr, &mayJoin);
            EXPECT_EQ(mayJoin, row.mayJoin) << row.text << " cut at " << cut;
        }
        bool right = true;
        inPieces(text, LineShifter::Direction::Right, {}, row.afterLoneCr, &right);
        EXPECT_FALSE(right) << row.text;
    }
}
