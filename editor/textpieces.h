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

// The edit area's text, read through it as it is at the time of each call.
TextPieces PiecesOf(const platform::Memo& memo);
