// Tests of the line-start index against a plain list of line lengths, through random runs of changes.
#include "platform/editarea/linestarts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <random>
#include <vector>

using platform::LineStarts;

namespace {

// Every start, the length and the line of every position (and beyond) as the plain list has them.
::testing::AssertionResult agrees(const LineStarts& index, const std::vector<int>& lengths)
{
    if (index.lineCount() != int(lengths.size()))
        return ::testing::AssertionFailure() << "lines " << index.lineCount() << " instead of " << lengths.size();
    int start = 0;
    for (int line = 0; line < int(lengths.size()); ++line) {
        if (index.start(line) != start)
            return ::testing::AssertionFailure() << "line " << line << " starts at " << index.start(line)
                                                 << " instead of " << start;
        for (int p = start; p < start + lengths[std::size_t(line)]; ++p)
            if (index.lineOf(p) != line)
                return ::testing::AssertionFailure() << "position " << p << " in line " << index.lineOf(p);
        start += lengths[std::size_t(line)];
    }
    if (index.length() != start)
        return ::testing::AssertionFailure() << "length " << index.length() << " instead of " << start;
    if (index.lineOf(start) != int(lengths.size()) - 1 || index.lineOf(start + 7) != int(lengths.size()) - 1)
        return ::testing::AssertionFailure() << "the end is not in the last line";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(LineStarts, AssignedLines)
{
    LineStarts index;
    EXPECT_TRUE(agrees(index, {0}));
    index.assign({0, 3, 5, 7, 7});
    EXPECT_TRUE(agrees(index, {3, 2, 2, 0}));
}

// Changes near each other (as typing and line commands make them) and far apart, lines split,
// joined and replaced, growing and shrinking: the index always says what the plain list says.
TEST(LineStarts, RandomChangesAgreeWithAPlainList)
{
    std::mt19937 random(1252);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 40; ++round) {
        std::vector<int> lengths(std::size_t(pick(1, 60)));
        for (int& length : lengths)
            length = pick(1, 9);
        lengths.back() = pick(0, 9);  // only the last line may be empty
        std::vector<int> starts{0};
        for (int length : lengths)
            starts.push_back(starts.back() + length);
        LineStarts index;
        index.assign(starts);
        int line = 0;
        for (int step = 0; step < 300; ++step) {
            const int lines = int(lengths.size());
            line = pick(0, 3) == 0 ? pick(0, lines - 1) : std::clamp(line + pick(-2, 2), 0, lines - 1);
            if (pick(0, 2) == 0) {
                const int delta = pick(-lengths[std::size_t(line)] + (line + 1 < lines ? 1 : 0), 5);
                index.grow(line, delta);
                lengths[std::size_t(line)] += delta;
            } else {
                const int removed = pick(1, std::min(3, lines - line));
                std::vector<int> added(std::size_t(pick(1, 4)));
                for (int& length : added)
                    length = pick(1, 9);
                if (line + removed == lines)
                    added.back() = pick(0, 9);
                index.replace(line, removed, added.data(), int(added.size()));
                lengths.erase(lengths.begin() + line, lengths.begin() + line + removed);
                lengths.insert(lengths.begin() + line, added.begin(), added.end());
            }
            ASSERT_TRUE(agrees(index, lengths)) << "round " << round << ", step " << step;
        }
    }
}

// A run of line changes from the first line to the last over a large text stays linear: each
// change lands next to the one before.
TEST(LineStarts, EveryOtherLineRemovedFromTopToBottom)
{
    const int lines = 200000;
    std::vector<int> starts(lines + 1);
    for (int line = 0; line < lines; ++line)
        starts[std::size_t(line) + 1] = starts[std::size_t(line)] + (line + 1 < lines ? 5 : 0);
    LineStarts index;
    index.assign(std::move(starts));
    for (int line = 0; line + 1 < lines; line += 2) {
        const int kept = 5;
        index.replace(line / 2, 2, &kept, 1);  // every second line goes
    }
    ASSERT_EQ(index.lineCount(), lines / 2);
    EXPECT_EQ(index.start(12345), 12345 * 5);
    EXPECT_EQ(index.lineOf(12345 * 5 + 4), 12345);
    EXPECT_EQ(index.length(), (lines / 2) * 5);
}
