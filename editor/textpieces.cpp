// The edit area's text as pieces.
#include "editor/textpieces.h"

#include "platform/editarea/memo.h"

TextPieces PiecesOf(const platform::Memo& memo)
{
    return [&memo](qsizetype from, qsizetype to, qsizetype overlap, bool backwards, const PieceReader& reader) {
        memo.readText(int(from), int(to), int(overlap), backwards, reader);
    };
}
