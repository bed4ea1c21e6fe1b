// The callbacks through which bytes and text are handed over in pieces, never copied whole.
#pragma once

#include <QByteArrayView>
#include <functional>

namespace platform {

// Receives bytes in pieces, in order.
using ByteSink = std::function<void(const char* data, qsizetype length)>;

// Receives a piece of a text (valid during the call) and the position of its first character;
// returns false to stop.
using PieceReader = std::function<bool(QByteArrayView piece, qsizetype start)>;

}  // namespace platform
