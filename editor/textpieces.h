// A document's text handed out in pieces, so that searching and converting need no copy of it all.
#pragma once

#include "platform/core/pieces.h"

#include <functional>

namespace platform {
class Memo;
}

// Hands a text's characters [from, to) to the reader in pieces: in order from `from`, or backwards
// from `to`. Each piece shares `overlap` characters with the one before it, so every run of up to
// overlap + 1 characters lies whole in one piece. The reader gets a piece and the position of its
// first character and returns false to stop.
using platform::PieceReader;
using TextPieces =
    std::function<void(qsizetype from, qsizetype to, qsizetype overlap, bool backwards, const PieceReader& reader)>;

// A text held in bytes that are not its characters one for one: its pieces are handed out as held,
// and from, to, overlap and each piece's start count bytes.
struct HeldText {
    qsizetype length = 0;  // in characters
    qsizetype bytes = 0;
    TextPieces pieces;
    // The byte where the character at a position starts (bytes for the end of the text).
    std::function<qsizetype(qsizetype position)> byteOf;
    // The position of the character starting at a byte.
    std::function<qsizetype(qsizetype byte)> positionOf;
};

// The edit area's text, read through it as it is at the time of each call.
TextPieces PiecesOf(const platform::Memo& memo);
// The same as the edit area holds it, the UTF-8 image of each character, read without converting it.
HeldText ImageOf(const platform::Memo& memo);
