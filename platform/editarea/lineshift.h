// Shifting the lines of the edit control's UTF-8 text by one blank, in one pass over its pieces.
#pragma once

#include <cstddef>

namespace platform {

// Puts one blank in front of every line of a text (right), or takes the blank away that a line
// begins with (left), for a text handed over in pieces cut anywhere. Lines are the control's: a
// line ends after LF, and after a CR that no LF follows. The blank is ASCII and so is every line
// break, so the text can be UTF-8 and is shifted as it is; every other byte passes unchanged.
class LineShifter {
public:
    enum class Direction { Right, Left };
    // lengths holds the length of each of the text's count lines in characters (any unit that
    // counts the blank as one); each is made to count the blank put in or taken out. afterLoneCr
    // tells that the text follows a CR standing alone, with which an LF at the text's start
    // would join into one break.
    LineShifter(Direction direction, int* lengths, int count, bool afterLoneCr);

    // Writes the shifted piece to out, which has room for 2 * length + 1 bytes, and returns how
    // many bytes it wrote.
    std::size_t feed(const char* data, std::size_t length, char* out);
    // Ends the text, writing to out (room for one byte) the blank of an empty last line; returns
    // how many bytes it wrote. A CR at the text's end counts as a break of its own.
    std::size_t finish(char* out);

    // Blanks put in or taken out so far.
    int shifted() const { return shifted_; }
    // Whether a blank went from a line that follows a lone CR: where that line held nothing else
    // and ends with LF, the CR and that LF have become one break and the lines are others.
    bool mayJoinBreaks() const { return mayJoin_; }

private:
    void nextLine(bool fromLoneCr);
    void count();

    Direction direction_;
    int* lengths_;
    int count_;
    int line_ = 0;
    int shifted_ = 0;
    bool atLineStart_ = true;
    bool lineFromCr_;
    bool pendingCr_ = false;
    bool mayJoin_ = false;
};

}  // namespace platform
