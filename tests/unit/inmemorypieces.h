// A text in memory handed out in pieces the way the edit area hands out its own, only smaller.
#pragma once

#include "editor/textpieces.h"
#include "platform/core/cp1252.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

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

// A 1252 text held the way the edit area holds it, each character as the UTF-8 image of its byte,
// handed out in pieces of `length` new bytes each, cut anywhere, even inside a character.
inline HeldText ImageOf(const QByteArray& text, qsizetype length)
{
    const QByteArray image = platform::cp1252ToUtf8(text);
    // Where the image of each character starts, and the end.
    std::vector<qsizetype> starts{0};
    for (const char c : text)
        starts.push_back(starts.back() + platform::kCp1252Utf8Images[static_cast<unsigned char>(c)].length);
    HeldText held;
    held.length = text.size();
    held.bytes = image.size();
    held.pieces = PiecesOf(image, length);
    held.byteOf = [starts](qsizetype position) {
        return starts[std::size_t(std::clamp<qsizetype>(position, 0, qsizetype(starts.size()) - 1))];
    };
    held.positionOf = [starts](qsizetype byte) {
        return qsizetype(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
    };
    return held;
}
