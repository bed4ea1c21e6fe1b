// Benchmark: one keystroke, paste, cut and undo at the start and at the end of a 100 MB text.
#include "platform/editarea/memo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <cstdlib>

namespace {

constexpr qsizetype kSize = 100 * 1024 * 1024;

// CR LF lines with umlauts, so the text is not plain ASCII for the control.
QByteArray document()
{
    static const QByteArray line = "Gr\xf6\xdf" "e, \xc4rger und \x80 in einer Zeile mittlerer L\xe4nge\r\n";
    QByteArray all;
    all.reserve(kSize + line.size());
    // Only whole lines are added, so the text may run past kSize by less than one line and always
    // ends with CR LF.
    while (all.size() < kSize)
        all += line;
    return all;
}

platform::Memo& memo()
{
    // One control serves all the benchmarks, so each must leave the text as it found it. It is
    // created on first use, because a widget needs the QApplication from main, and never deleted,
    // since a static object would be destroyed only after that application is gone.
    static platform::Memo* const m = [] {
        auto* created = new platform::Memo;
        created->setText(document());
        return created;
    }();
    return *m;
}

// Where the edits happen: range(0) 0 is the start of the text, 1 its end.
int positionFor(const benchmark::State& state)
{
    return state.range(0) == 0 ? 0 : memo().textLength();
}

void key(int code, const QString& text)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(memo().editWidget(), &press);
}

void BM_TypeKey(benchmark::State& state)
{
    memo().setSelStart(positionFor(state));
    for (auto _ : state) {
        key(Qt::Key_A, QStringLiteral("\u00e4"));
        // Takes back the character just typed, so the text does not grow and the caret returns to
        // its place for the next round.
        key(Qt::Key_Backspace, QString());
    }
    state.SetLabel("a key and Backspace");
}
BENCHMARK(BM_TypeKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PasteUndo(benchmark::State& state)
{
    QApplication::clipboard()->setText(QStringLiteral("eingef\u00fcgt\nzwei Zeilen"));
    memo().setSelStart(positionFor(state));
    for (auto _ : state) {
        memo().pasteFromClipboard();
        // Without the undo, every round would lengthen the text the later benchmarks share.
        memo().undo();
    }
    state.SetLabel("paste and undo");
}
BENCHMARK(BM_PasteUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CutUndo(benchmark::State& state)
{
    for (auto _ : state) {
        // Near the end the cut stays inside one line: lines are 51 bytes, so 100 back is offset 2
        // of the last but one, and 40 characters stop before its CR LF.
        const int at = state.range(0) == 0 ? 0 : memo().textLength() - 100;
        memo().setSelStart(at);
        memo().setSelLength(40);
        memo().cutToClipboard();
        memo().undo();
    }
    state.SetLabel("cut 40 characters and undo");
}
BENCHMARK(BM_CutUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
