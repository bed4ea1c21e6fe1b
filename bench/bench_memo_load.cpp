// Benchmark: setting and reading a 100 MB 1252 text in the edit area, and the conversion alone.
#include "platform/core/cp1252.h"
#include "platform/editarea/memo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

// The product is computed in int and only then widened: 104,857,600 fits, but a factor of 2048 in
// place of 100 would overflow int.
constexpr qsizetype kSize = 100 * 1024 * 1024;

// German prose with umlauts, ß and the 0x80-0x9F characters, CR LF lines of varying length.
const QByteArray& germanText()
{
    // Built on the first call and then shared; the benchmarks call this before their timed loops,
    // so the building is not measured.
    static const QByteArray text = [] {
        const QByteArray lines[] = {
            "Die Gr\xf6\xdf" "e der Datei betr\xe4gt \x80 12,50 \x96 \x84zitiert\x93 und so weiter\r\n",
            "Zeile mit reinem ASCII-Text, wie er in Quelltexten vorkommt.\r\n",
            "\r\n",
            "\xc4rger \xfc" "ber \xd6l: \x85 das war\x92s.\r\n",
            "    eingerueckt mit Leerzeichen und einem\tTabulator\r\n",
        };
        QByteArray all;
        all.reserve(kSize + 200);
        while (all.size() < kSize)
            for (const QByteArray& line : lines)
                all += line;
        // The last round of lines overshoots the size; cutting it back may split a line, but makes
        // the text exactly kSize bytes, which the byte rates rely on.
        all.truncate(kSize);
        return all;
    }();
    return text;
}

void BM_SetText(benchmark::State& state)
{
    const QByteArray& text = germanText();
    platform::Memo memo;
    for (auto _ : state) {
        memo.setText(text);
        benchmark::DoNotOptimize(memo.textLength());
        // Emptying the control is kept out of the timing, so that with more than one iteration
        // each setText would still start from an empty control.
        state.PauseTiming();
        memo.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_Text(benchmark::State& state)
{
    platform::Memo memo;
    memo.setText(germanText());
    for (auto _ : state)
        benchmark::DoNotOptimize(memo.text());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_LineAccess(benchmark::State& state)
{
    platform::Memo memo;
    memo.setText(germanText());
    const int lines = memo.lineCount();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(memo.line(i));
        // Three past the start is not always the same line: a line holding only CR LF ends after
        // two characters, so there the lookup lands in the following line.
        benchmark::DoNotOptimize(memo.lineFromChar(memo.lineStart(i) + 3));
        // The prime stride jumps far from the last line instead of walking to its neighbour, and
        // the remainder keeps the index valid: with 20,000 lines it goes 0, 7919, 15838, 3757.
        i = (i + 7919) % lines;
    }
}
BENCHMARK(BM_LineAccess)->Unit(benchmark::kMicrosecond);

void BM_Cp1252ToUtf8(benchmark::State& state)
{
    const QByteArray& text = germanText();
    // Sized for the worst case, every byte growing to the longest UTF-8 form, and allocated once
    // outside the loop.
    std::unique_ptr<char[]> out(new char[std::size_t(text.size()) * platform::kMaxUtf8PerCp1252]);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp1252ToUtf8(text.constData(), std::size_t(text.size()), out.get()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_Cp1252ToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads it; the final 0 keeps a platform the caller has
    // already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
