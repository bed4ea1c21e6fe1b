// A text in memory handed out in pieces the way the edit area hands out its own, only smaller.
#pragma once

#include "editor/textpieces.h"

#include <QByteArray>
#include <algorithm>

// Pieces of `length` new characters each, plus the overlap asked for.
inline TextPieces PiecesOf(const QByteArray& text, qsizetype length)
{
    return [text, length](qsizetype from, qsizetype to, qsizetype overlap, bool backwards, const PieceReader& reader) {
        from = std::clamp<qsizetype>(from, 0, text.size());
        to = std::clamp<qsizetype>(to, from, text.size());
        const QByteArrayView view(text);
        if (!backwards) {
            for (qsizetype at = from; at < to; at += length) {
                const qsizetype start = std::max(from, at - overlap);
                if (!reader(view.sliced(start, std::min(to, at + length) - start), start))
                    return;
            }
            return;
        }
        for (qsizetype at = to; at > from; at -= length) {
            const qsizetype start = std::max(from, at - length);
            if (!reader(view.sliced(start, std::min(to, at + overlap) - start), start))
                return;
        }
    };
}
