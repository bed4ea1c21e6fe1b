// The edit area's text as pieces.
#include "editor/textpieces.h"

#include "platform/editarea/memo.h"

// Wraps a Memo in callables that read it on demand, by character or by held byte, and capture it
// by reference, so it must outlive them.
TextPieces PiecesOf(const platform::Memo& memo)
{
    return [&memo](qsizetype from, qsizetype to, qsizetype overlap, bool backwards, const PieceReader& reader) {
        memo.readText(int(from), int(to), int(overlap), backwards, reader);
    };
}

HeldText ImageOf(const platform::Memo& memo)
{
    HeldText text;
    // Both sizes are fixed here while the callables follow later edits, so a HeldText matches its
    // memo only until the text changes.
    text.length = memo.textLength();
    text.bytes = memo.imageLength();
    text.pieces = [&memo](qsizetype from, qsizetype to, qsizetype overlap, bool backwards, const PieceReader& reader) {
        memo.readImage(int(from), int(to), int(overlap), backwards, reader);
    };
    text.byteOf = [&memo](qsizetype position) { return qsizetype(memo.imageOffset(int(position))); };
    text.positionOf = [&memo](qsizetype byte) { return qsizetype(memo.imagePosition(int(byte))); };
    return text;
}
