// Fuzzes the text-format reader and the three writers.
#include "editor/textformat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));

    // Reading in pieces of any size gives the same text as reading it whole.
    const QByteArray text = decodeLineBreaks(file);
    QByteArray inPieces;
    LineBreakDecoder pieces([&](const char* piece, qsizetype length) { inPieces.append(piece, length); });
    const qsizetype step = size ? qsizetype(data[0] % 7 + 1) : 1;
    for (qsizetype at = 0; at < file.size(); at += step)
        pieces.feed(file.constData() + at, qMin(step, file.size() - at));
    pieces.finish();
    if (inPieces != text)
        std::abort();

    // The document text holds line breaks only as CR LF.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            std::abort();
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            std::abort();
    }
    for (LineEnding form : {LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}) {
        const QByteArray written = encodeLineBreaks(text, form);
        if (written.size() != encodedSize(text, form))
            std::abort();
        // Writing what was read and reading it again gives the same text; forms 1 and 2 end the
        // last line with its terminator, so a text without a final break gains one.
        const bool closed = text.isEmpty() || text.endsWith("\r\n") || form == LineEnding::CrLf;
        if (decodeLineBreaks(written) != (closed ? text : text + "\r\n"))
            std::abort();
    }
    // Form 0 reproduces a file that had only CR LF breaks byte for byte.
    if (file == text && encodeLineBreaks(text, LineEnding::CrLf) != file)
        std::abort();
    return 0;
}
