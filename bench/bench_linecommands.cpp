// "Block nach rechts" and "Block nach links" on every line of 10 MB and 100 MB documents, and
// deleting 1000 lines in the middle of them, through the main window's commands.
#include "base/exedir.h"
#include "editor/Main.h"
#include "platform/ui/application.h"
#include "platform/editarea/memo.h"
#include "platform/dialogs/qtmodalui.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <random>

namespace {

// Lines of 20 to 100 characters of 1252 text (umlauts included) with CR LF; indented, every line
// starts with a blank (so "Block nach links" replaces each of them), else only some do.
QByteArray makeDocument(qsizetype bytes, bool indented)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz \xE4\xF6\xFC\xDF\xC4\xD6\xDC";
    std::mt19937 random(1252);
    std::uniform_int_distribution<int> length(20, 100);
    std::uniform_int_distribution<int> letter(0, int(sizeof alphabet) - 2);
    QByteArray text;
    text.reserve(bytes + 200);
    while (text.size() < bytes) {
        const int n = length(random);
        if (indented)
            text += ' ';
        for (int i = 0; i < n; ++i)
            text += alphabet[letter(random)];
        text += "\r\n";
    }
    return text;
}

struct Fixture {
    QTemporaryDir folder;
    platform::QtModalUi ui;
    std::unique_ptr<TFMain> window;
    std::map<std::pair<int, bool>, QByteArray> documents;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        platform::setModalUi(&ui);
        window = std::make_unique<TFMain>();
    }

    const QByteArray& document(int megabytes, bool indented)
    {
        const auto key = std::make_pair(megabytes, indented);
        auto found = documents.find(key);
        if (found == documents.end())
            found = documents.emplace(key, makeDocument(qsizetype(megabytes) * 1000 * 1000, indented)).first;
        return found->second;
    }

    platform::Memo& load(int megabytes, bool indented)
    {
        platform::Memo& memo = *window->Memo1;
        memo.setText(document(megabytes, indented));
        return memo;
    }
};

Fixture* fixture = nullptr;

// Every line selected, then one shift; the text is loaded afresh outside the timing.
void shiftAll(benchmark::State& state, TFMain::Handler command, bool indented)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::Memo& memo = fixture->load(int(state.range(0)), indented);
        memo.selectAll();
        state.ResumeTiming();
        (fixture->window.get()->*command)();
    }
    state.SetBytesProcessed(state.iterations() * fixture->document(int(state.range(0)), indented).size());
}

void BM_BlockRightAllLines(benchmark::State& state)
{
    shiftAll(state, &TFMain::MnBlocknachrechtsClick, false);
}

void BM_BlockLeftAllLines(benchmark::State& state)
{
    shiftAll(state, &TFMain::MnBlocknachlinksClick, true);
}

// "Aktuelle Zeile löschen" 1000 times with the caret in the middle of the text.
void BM_DeleteThousandLinesInTheMiddle(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::Memo& memo = fixture->load(int(state.range(0)), false);
        memo.setSelStart(memo.lineStart(memo.lineCount() / 2));
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            fixture->window->MnAktuelleZeileloeschenClick();
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
}

}  // namespace

// Sizes in MB.
BENCHMARK(BM_BlockRightAllLines)->Arg(10)->Arg(100)->Apply(sizes);
BENCHMARK(BM_BlockLeftAllLines)->Arg(10)->Arg(100)->Apply(sizes);
BENCHMARK(BM_DeleteThousandLinesInTheMiddle)->Arg(10)->Arg(100)->Apply(sizes);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    platform::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitializeBase();
    Fixture shared;
    fixture = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setModalUi(nullptr);
    return 0;
}
