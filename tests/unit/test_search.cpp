// Tests of the text search: where "Weitersuchen" lands for tables of texts, selections and options.
#include "editor/search.h"
#include "inmemorypieces.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Stops at the first NUL, so a text with a NUL inside has to be built with an explicit length
// instead.
QByteArray bytes(const char* text) { return QByteArray(text); }

// Piece lengths down to a single character, so that occurrences cross every kind of piece edge,
// and the whole text at once.
const qsizetype kPieceLengths[] = {1, 2, 3, 5, 1 << 20};

// Hands the text over in pieces of the given length, so one expected position can be checked
// against many ways of splitting it.
qsizetype findNext(const QByteArray& text, const TextSearch& search, bool down, qsizetype selStart,
                   qsizetype selLength, qsizetype pieceLength)
{
    return FindNextOccurrence(text.size(), PiecesOf(text, pieceLength), search, down, selStart, selLength);
}

// The search as a position-by-position comparison, kept simple so it can judge the fast scan.
qsizetype naiveFind(const QByteArray& text, const QByteArray& searchText, bool matchCase, bool down,
                    qsizetype from)
{
    // Bytes go through unsigned char because char may be signed, and a letter such as 0xE4 would
    // then be negative.
    const auto fold = [&](char c) {
        const auto b = static_cast<unsigned char>(c);
        return matchCase ? b : platform::AnsiUpperChar(b);
    };
    // Positions where the pattern would run past either end never match, so the loop below reads
    // only inside the text.
    const auto matches = [&](qsizetype p) {
        if (p < 0 || p + searchText.size() > text.size())
            return false;
        for (qsizetype k = 0; k < searchText.size(); ++k)
            if (fold(text[p + k]) != fold(searchText[k]))
                return false;
        return true;
    };
    if (down) {
        // A start before the text counts as 0; one past the end finds nothing.
        for (qsizetype p = std::max<qsizetype>(from, 0); p < text.size(); ++p)
            if (matches(p))
                return p;
    } else {
        // A start past the end is pulled back to the last byte. With an empty text this gives -1
        // and the loop does not run.
        for (qsizetype p = std::min(from, text.size() - 1); p >= 0; --p)
            if (matches(p))
                return p;
    }
    return -1;
}

}  // namespace

TEST(Search, SingleSearchTable)
{
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray searchText;
        bool matchCase;
        bool down;
        // With selLength 0 this is a bare caret. Going down, an occurrence at the caret counts;
        // with a selection the search starts behind selStart. Going up, an occurrence must start
        // before selStart but may run past it: in "xabcx" with the caret at 2, the hit at 1 ends
        // at 4.
        qsizetype selStart, selLength;
        // The start of the occurrence in the whole text, not within a piece; -1 when there is
        // none.
        qsizetype expected;
    };
    // The rows with letters beyond ASCII pin down the folding: ä to Ä is 0xE4 to 0xC4, but ÿ to Ÿ
    // is 0xFF to 0x9F, so a fixed distance between the cases would be wrong. ß and µ stay as they
    // are.
    const Case cases[] = {
        {"occurrence at the caret is found going down", bytes("abc def"), bytes("abc"), false, true, 0, 0, 0},
        {"occurrence at the caret mid-text", bytes("xx abc"), bytes("abc"), false, true, 3, 0, 3},
        {"selected occurrence is stepped over", bytes("abc abc"), bytes("abc"), false, true, 0, 3, 4},
        {"down from the end: none", bytes("abc"), bytes("abc"), false, true, 3, 0, -1},
        {"up from 0: none", bytes("abc"), bytes("abc"), false, false, 0, 0, -1},
        {"up finds the occurrence at the start", bytes("abc xyz"), bytes("abc"), false, false, 5, 0, 0},
        {"up: occurrence starting before the caret runs past it", bytes("xabcx"), bytes("abc"), false, false, 2, 0,
         1},
        {"up: occurrence running past a selection", bytes("xabcx"), bytes("abc"), false, false, 2, 2, 1},
        {"case ignored: ABC found", bytes("xx ABC"), bytes("abc"), false, true, 0, 0, 3},
        {"case ignored: aBc found", bytes("xx aBc"), bytes("abc"), false, true, 0, 0, 3},
        {"case ignored: upper pattern finds lower text", bytes("xx abc"), bytes("ABC"), false, true, 0, 0, 3},
        {"case matters: ABC not found", bytes("xx ABC"), bytes("abc"), true, true, 0, 0, -1},
        {"case matters: exact found", bytes("ABC abc"), bytes("abc"), true, true, 0, 0, 4},
        {"case matters going up", bytes("abc ABC"), bytes("abc"), true, false, 7, 0, 0},
        {"ä finds Ä", bytes("Stra\xC4" "e"), bytes("\xE4"), false, true, 0, 0, 4},
        {"ÿ finds Ÿ", bytes("x\x9F"), bytes("\xFF"), false, true, 0, 0, 1},
        {"ß only finds ß", bytes("SS \xDF"), bytes("\xDF"), false, true, 0, 0, 3},
        {"µ has no upper case of its own", bytes("M \xB5"), bytes("\xB5"), false, true, 0, 0, 2},
        {"inside a longer word", bytes("Weitersuchen"), bytes("such"), false, true, 0, 0, 6},
        {"pattern longer than the rest going down", bytes("abcab"), bytes("abc"), false, true, 3, 0, -1},
        {"pattern longer than the whole text", bytes("ab"), bytes("abc"), false, false, 2, 0, -1},
        {"pattern reaching exactly the end", bytes("xxabc"), bytes("abc"), false, true, 1, 0, 2},
        {"across a line break", bytes("ab\r\ncd"), bytes("b\r\nc"), false, true, 0, 0, 1},
        {"negative selection start counts as 0", bytes("abc"), bytes("abc"), false, true, -5, 0, 0},
        {"bytes after a NUL are searched", QByteArray("x\0abc", 5), bytes("abc"), false, true, 0, 0, 2},
        {"empty text", QByteArray(), bytes("a"), false, true, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const TextSearch search(c.searchText, c.matchCase);
        // The way the text is split must never change the result, so each row has a single
        // expected value for all piece lengths.
        for (qsizetype pieceLength : kPieceLengths)
            EXPECT_EQ(findNext(c.text, search, c.down, c.selStart, c.selLength, pieceLength), c.expected)
                << c.name << ", pieces of " << pieceLength;
    }
}

// Each run starts where the previous hit left the selection, as repeated "Weitersuchen" does.
TEST(Search, SuccessiveSearchesWalkThroughOverlappingOccurrences)
{
    struct Walk {
        const char* name;
        QByteArray text;
        QByteArray searchText;
        bool down;
        qsizetype caret;
        // The hits in the order they are reached; after the last one the search must find nothing,
        // since it does not wrap around.
        std::vector<qsizetype> hits;
    };
    const Walk walks[] = {
        {"aaaa down from 0", bytes("aaaa"), bytes("aa"), true, 0, {0, 1, 2}},
        {"aaaa up from 4", bytes("aaaa"), bytes("aa"), false, 4, {2, 1, 0}},
        {"three words down", bytes("ab ab ab"), bytes("AB"), true, 0, {0, 3, 6}},
        {"three words up from the end", bytes("ab ab ab"), bytes("ab"), false, 8, {6, 3, 0}},
    };
    for (const Walk& w : walks) {
        const TextSearch search(w.searchText, false);
        for (qsizetype pieceLength : kPieceLengths) {
            qsizetype selStart = w.caret, selLength = 0;
            for (qsizetype expected : w.hits) {
                const qsizetype hit = findNext(w.text, search, w.down, selStart, selLength, pieceLength);
                // Stops the test at the first wrong hit, because each later step starts from this
                // one.
                ASSERT_EQ(hit, expected) << w.name << ", pieces of " << pieceLength;
                // Selects the hit. Going down "aaaa" for "aa", the selection at 0 leads to the hit
                // at 1 and not to 2: the next search starts one byte further, not behind the
                // selection, so overlapping hits are found.
                selStart = hit;
                selLength = search.pattern().size();
            }
            EXPECT_EQ(findNext(w.text, search, w.down, selStart, selLength, pieceLength), -1)
                << w.name << ": the end, pieces of " << pieceLength;
        }
    }
}

TEST(Search, PatternIsUpperCasedOnlyWhenCaseIsIgnored)
{
    EXPECT_EQ(TextSearch(bytes("abc"), false).pattern(), bytes("ABC"));
    EXPECT_EQ(TextSearch(bytes("abc"), true).pattern(), bytes("abc"));
    // ß keeps its byte, while ä and ÿ change to 0xC4 and 0x9F. The literal is split after \xDF
    // because the following e would otherwise be read as another hex digit.
    EXPECT_EQ(TextSearch(bytes("stra\xDF" "e \xE4\xFF"), false).pattern(), bytes("STRA\xDF" "E \xC4\x9F"));
}

// The scan looks for at most two first bytes: that holds only if no upper-case byte has more than
// one other byte folding to it.
TEST(Search, AtMostTwoBytesFoldToEachValue)
{
    for (int target = 0; target < 256; ++target) {
        int count = 0;
        // Counts the byte itself along with its lower-case partner: 0x41 is reached from A and a,
        // which makes 2, while 0x61 is reached from none.
        for (int c = 0; c < 256; ++c)
            count += platform::AnsiUpperChar(static_cast<unsigned char>(c)) == target;
        EXPECT_LE(count, 2) << "byte " << target;
    }
}

// Random texts over a small alphabet give many near-misses and hits at every offset of the
// 16-byte blocks and across every piece edge; every result must equal the position-by-position
// comparison.
TEST(Search, AgreesWithPositionByPositionComparison)
{
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // reported round can be looked at again.
    std::mt19937 random(1252);
    // Pairs of upper and lower case, with both kinds of distance between them, and the two line
    // break bytes.
    const QByteArray alphabet("aAbB\xE4\xC4\xFF\x9F\r\n", 10);
    std::uniform_int_distribution<int> letter(0, int(alphabet.size()) - 1);
    for (int round = 0; round < 400; ++round) {
        // Lengths from 0 to 90 cover the empty text, texts shorter than one block and texts of
        // several blocks with a rest.
        QByteArray text(std::uniform_int_distribution<int>(0, 90)(random), '\0');
        for (char& c : text)
            c = alphabet[letter(random)];
        // The pattern has at least one byte; an empty one is not covered here.
        QByteArray searchText(std::uniform_int_distribution<int>(1, 5)(random), '\0');
        for (char& c : searchText)
            c = alphabet[letter(random)];
        const bool matchCase = round % 2 == 0;
        const TextSearch search(searchText, matchCase);
        // Starts one before and one past the valid positions are included, so the limits at both
        // ends are compared too.
        for (qsizetype from = -1; from <= text.size() + 1; ++from) {
            ASSERT_EQ(search.findForward(text.constData(), text.size(), from),
                      naiveFind(text, searchText, matchCase, true, from))
                << "down, round " << round << " from " << from;
            ASSERT_EQ(search.findBackward(text.constData(), text.size(), from),
                      naiveFind(text, searchText, matchCase, false, from))
                << "up, round " << round << " from " << from;
            for (qsizetype pieceLength = 1; pieceLength <= 4; ++pieceLength) {
                ASSERT_EQ(findNext(text, search, true, from, 0, pieceLength),
                          naiveFind(text, searchText, matchCase, true, from))
                    << "down in pieces of " << pieceLength << ", round " << round << " from " << from;
                // The caret position is compared with from - 1, because going up an occurrence
                // must start before the caret, while findBackward above counts its start position
                // as a candidate.
                ASSERT_EQ(findNext(text, search, false, from, 0, pieceLength),
                          naiveFind(text, searchText, matchCase, false, from - 1))
                    << "up in pieces of " << pieceLength << ", round " << round << " from " << from;
            }
        }
    }
}

namespace {

// The search over the image: the text held as the edit area holds it, the hit as a position.
qsizetype findInImage(const QByteArray& text, const QByteArray& searchText, bool matchCase, bool down,
                      qsizetype selStart, qsizetype selLength, qsizetype pieceLength)
{
    const TextSearch search(searchText, matchCase, TextBytes::Utf8Image);
    return FindNextOccurrence(ImageOf(text, pieceLength), search, down, selStart, selLength);
}

}  // namespace

// The image holds characters of one, two and three bytes: hits are positions in characters, found
// wherever the pieces cut the bytes, and a character matches only itself or its other case whole.
TEST(Search, ImageSearchTable)
{
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray searchText;
        bool matchCase;
        bool down;
        qsizetype selStart, selLength;
        qsizetype expected;
    };
    const Case cases[] = {
        {"ASCII after umlauts", bytes("\xE4\xF6\xFC xyz"), bytes("XYZ"), false, true, 0, 0, 4},
        {"euro sign (three bytes) after umlauts", bytes("\xE4\xF6\xFC\x80"), bytes("\x80"), true, true, 0, 0, 3},
        {"all three-byte signs", bytes("a\x80\x84\x85\x99\x9C"), bytes("\x84\x85\x99"), false, true, 0, 0, 2},
        {"two-byte signs of 80-9F", bytes("a\x83\x88\x8A"), bytes("\x83\x88"), true, true, 0, 0, 1},
        {"undefined bytes", bytes("\x81\x8D\x8F\x90\x9D"), bytes("\x8F\x90\x9D"), false, true, 0, 0, 2},
        {"undefined byte is not its neighbour", bytes("\x80\x82\x81"), bytes("\x81"), false, true, 0, 0, 2},
        {"undefined byte going up", bytes("\x9D x \x9D"), bytes("\x9D"), true, false, 4, 0, 0},
        {"A0-FF", bytes("\xA0\xA7\xB0\xFE\xFF"), bytes("\xB0\xFE"), true, true, 0, 0, 2},
        {"š finds Š", bytes("ab\x8A"), bytes("\x9A"), false, true, 0, 0, 2},
        {"Š finds š", bytes("ab\x9A"), bytes("\x8A"), false, true, 0, 0, 2},
        {"œ finds Œ, ž finds Ž", bytes("-\x8C\x8E"), bytes("\x9C\x9E"), false, true, 0, 0, 1},
        {"ÿ finds Ÿ", bytes("x\x9F"), bytes("\xFF"), false, true, 0, 0, 1},
        {"Ÿ finds ÿ", bytes("x\xFF"), bytes("\x9F"), false, true, 0, 0, 1},
        // ø is C3 B8: the lead byte of ÿ (C3 BF) and the trail byte of Ÿ (C5 B8).
        {"ÿ does not find ø", bytes("\xF8 \xFF"), bytes("\xFF"), false, true, 0, 0, 2},
        {"Ÿ does not find ø going up", bytes("\x9F \xF8"), bytes("\x9F"), false, false, 3, 0, 0},
        {"case matters: š does not find Š", bytes("\x8A\x9A"), bytes("\x9A"), true, true, 0, 0, 1},
        {"ß only finds ß", bytes("SS \xDF"), bytes("\xDF"), false, true, 0, 0, 3},
        {"µ has no upper case of its own", bytes("M \xB5"), bytes("\xB5"), false, true, 0, 0, 2},
        {"every class at once", bytes("xx A\xC4\x80\x81\x8A\xFF!"), bytes("a\xE4\x80\x81\x9A\x9F!"), false, true, 0,
         0, 3},
        {"at the very start", bytes("\x80x \x80x"), bytes("\x80X"), false, true, 0, 0, 0},
        {"at the very start going up", bytes("\xC4\x80 abc"), bytes("\xE4\x80"), false, false, 6, 0, 0},
        {"at the very end", bytes("abc\xE4\x80"), bytes("\xC4\x80"), false, true, 0, 0, 3},
        {"at the very end going up from the end", bytes("\xE4 x \xE4"), bytes("\xC4"), false, false, 5, 0, 4},
        {"selected occurrence is stepped over", bytes("\x80\x80\x80"), bytes("\x80\x80"), true, true, 0, 2, 1},
        {"down from the end: none", bytes("\xE4\xE4"), bytes("\xE4"), true, true, 2, 0, -1},
        {"up: occurrence starting before the caret runs past it", bytes("x\xE4\x80\xE4x"), bytes("\xE4\x80\xE4"),
         true, false, 2, 0, 1},
        {"up steps over occurrences starting at the caret", bytes("\x80\x80\x80"), bytes("\x80"), true, false, 2, 0,
         1},
        {"pattern longer than the rest going down", bytes("\x80\x80"), bytes("\x80\x80"), true, true, 1, 0, -1},
        {"pattern longer than the whole text", bytes("\x80\x80"), bytes("\x80\x80\x80"), false, false, 2, 0, -1},
        {"across a line break", bytes("\xE4\r\n\xF6"), bytes("\xC4\r\n\xD6"), false, true, 0, 0, 0},
        {"bytes after a NUL are searched", QByteArray("\x80\0\xE4", 3), bytes("\xC4"), false, true, 0, 0, 2},
    };
    for (const Case& c : cases)
        for (qsizetype pieceLength : kPieceLengths)
            EXPECT_EQ(findInImage(c.text, c.searchText, c.matchCase, c.down, c.selStart, c.selLength, pieceLength),
                      c.expected)
                << c.name << ", pieces of " << pieceLength << " bytes";
}

// The search over the image compares a character's bytes with those of the pattern character
// and of the one other character folding to it: that is the folding table's rule only if every
// upper-case byte folds to itself and a character and its upper case have images of one length.
TEST(Search, UpperCaseKeepsTheImageLength)
{
    for (int c = 0; c < 256; ++c) {
        const unsigned char upper = platform::AnsiUpperChar(static_cast<unsigned char>(c));
        EXPECT_EQ(platform::AnsiUpperChar(upper), upper) << "byte " << c;
        EXPECT_EQ(platform::kCp1252Utf8Images[upper].length, platform::kCp1252Utf8Images[std::size_t(c)].length)
            << "byte " << c;
    }
}

// Random texts over letters of every image length and both cases, with the characters whose
// bytes mix those of a pair (ø, Ä among ÿ Ÿ ä): the search over the image lands where the search
// over the 1252 text does, from every position and in pieces cut at every byte.
TEST(Search, ImageSearchAgreesWithTheSearchOfTheText)
{
    std::mt19937 random(850);
    const QByteArray alphabet("aA\xE4\xC4\xFF\x9F\xF8\x8A\x9A\x80\x81\r\n", 13);
    std::uniform_int_distribution<int> letter(0, int(alphabet.size()) - 1);
    for (int round = 0; round < 300; ++round) {
        QByteArray text(std::uniform_int_distribution<int>(0, 60)(random), '\0');
        for (char& c : text)
            c = alphabet[letter(random)];
        QByteArray searchText(std::uniform_int_distribution<int>(1, 4)(random), '\0');
        for (char& c : searchText)
            c = alphabet[letter(random)];
        const bool matchCase = round % 2 == 0;
        const TextSearch search(searchText, matchCase);
        for (qsizetype from = -1; from <= text.size() + 1; ++from)
            for (const bool down : {true, false})
                for (const qsizetype selLength : {0, 1})
                    for (qsizetype pieceLength = 1; pieceLength <= 4; ++pieceLength)
                        ASSERT_EQ(findInImage(text, searchText, matchCase, down, from, selLength, pieceLength),
                                  findNext(text, search, down, from, selLength, 1 << 20))
                            << (down ? "down" : "up") << " in pieces of " << pieceLength << ", round " << round
                            << " from " << from << " selecting " << selLength;
    }
}
