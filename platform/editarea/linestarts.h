// Where each line of a text starts, in characters, kept up to date through changes to the lines.
#pragma once

#include <vector>

namespace platform {

// The start of every line and the text's length, for a text of at least one line (its last line
// may be empty). Changes are cheap while they stay near the one before, as editing does: the starts
// sit in a gap buffer that follows the changes, and a change of length reaches the starts behind
// it only as one pending shift, which later changes move along.
class LineStarts {
public:
    LineStarts();

    // The starts of a text's lines, the first 0, followed by the text's length.
    void assign(std::vector<int> starts);

    int lineCount() const { return count_ - 1; }
    // Start of a line (0 to lineCount(); lineCount() gives the text's length).
    int start(int line) const;
    int length() const { return start(lineCount()); }
    // The line holding a position; the end of the text and beyond belong to the last line.
    int lineOf(int position) const;

    // Lines [first, first + removed) become `count` lines, line first + i holding lengths[i]
    // characters; removed and count are at least 1.
    void replace(int first, int removed, const int* lengths, int count);
    // A line gains (or, negative, loses) characters.
    void grow(int line, int delta);

private:
    int& stored(int k) { return starts_[std::size_t(k < gapAt_ ? k : k + gapLength_)]; }
    int stored(int k) const { return starts_[std::size_t(k < gapAt_ ? k : k + gapLength_)]; }
    void addToStored(int from, int to, int delta);
    void moveGapTo(int k);
    void insert(int k, int value);
    void erase(int k);
    // Entries after stepAt_ still lack stepDelta_; these move the boundary.
    void stepForwardTo(int k);
    void stepBackTo(int k);
    void shiftAfter(int k, int delta);

    std::vector<int> starts_;
    int count_ = 0;  // entries: lines + 1
    int gapAt_ = 0;
    int gapLength_ = 0;
    int stepAt_ = 0;
    int stepDelta_ = 0;
};

}  // namespace platform
