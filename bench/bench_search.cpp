// Search and character-set conversion on 10 MB and 100 MB documents, beside grep -ci and iconv.
//
// The editor's figures include reading the text out of the edit area (search) and the update of the
// edit area (conversion); grep and iconv run on the same text as a file, in the same run, as
// yardsticks.
#include "base/exedir.h"
#include "editor/Main.h"
#include "editor/search.h"
#include "platform/ui/application.h"
#include "platform/core/codepages.h"
#include "platform/editarea/memo.h"
#include "platform/dialogs/qtmodalui.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

// A word that the generated text never holds, so a search scans the whole document.
const char* const kAbsentWord = "Zylinderkopf";

// German prose in 1252 (umlauts and ß included), lines of up to 72 characters with CR LF.
QByteArray makeDocument(qsizetype bytes)
{
    // clang-format off
    static const char* const words[] = {
        "der", "die", "und", "Stra\xDF" "e", "\xDC" "bung", "Gr\xF6\xDF" "e", "f\xFC" "r", "\xFC" "ber",
        "m\xE4\xDF" "ig", "B\xFC" "cher", "sch\xF6n", "\xC4nderung", "\xD6l", "zwei", "zu", "Datei",
        "Zeile", "Editor", "speichern", "\xF6" "ffnen", "Text", "Suche", "Fenster", "Men\xFC", "Wert",
        "Einstellung", "Zeichen", "Format", "Drucker", "Kopf", "Zahl", "Rechner", "Netz", "Laufwerk",
    };
    // clang-format on
    std::mt19937 random(850);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QByteArray text;
    text.reserve(bytes + 100);
    qsizetype lineStart = 0;
    while (text.size() < bytes) {
        const char* word = words[pick(random)];
        if (text.size() - lineStart + qsizetype(std::strlen(word)) > 72) {
            text += "\r\n";
            lineStart = text.size();
        } else if (text.size() > lineStart) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

// Answers the "not found" warning without a window; nothing else is asked.
class SilentUi : public platform::QtModalUi {
public:
    void messageBox(const QString&, const QString&, platform::MessageIcon) override {}
};

struct Fixture {
    QTemporaryDir folder;
    SilentUi ui;
    std::unique_ptr<TFMain> window;
    std::map<int, QByteArray> documents;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        platform::setModalUi(&ui);
        window = std::make_unique<TFMain>();
    }

    const QByteArray& document(int megabytes)
    {
        auto found = documents.find(megabytes);
        if (found == documents.end())
            found = documents.emplace(megabytes, makeDocument(qsizetype(megabytes) * 1000 * 1000)).first;
        return found->second;
    }

    QString file(int megabytes)
    {
        const QString name = folder.filePath(QStringLiteral("doc%1.txt").arg(megabytes));
        if (!QFile::exists(name)) {
            QFile out(name);
            if (!out.open(QIODevice::WriteOnly) || out.write(document(megabytes)) != document(megabytes).size())
                return QString();
        }
        return name;
    }
};

Fixture* fixture = nullptr;

void runCommand(benchmark::State& state, const QString& command)
{
    for (auto _ : state) {
        const int status = QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        // grep -c exits with 1 when it counts nothing; anything else means the yardstick failed.
        if (status != 0 && status != 1)
            state.SkipWithError("command failed");
    }
}

// The scan alone, on a text already in memory.
void BM_ScanAbsentWord(benchmark::State& state)
{
    const QByteArray& text = fixture->document(int(state.range(0)));
    const TextSearch search(kAbsentWord, false);
    const bool down = state.range(1) != 0;
    for (auto _ : state) {
        const qsizetype hit = down ? search.findForward(text.constData(), text.size(), 0)
                                   : search.findBackward(text.constData(), text.size(), text.size());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// "Weitersuchen" for an absent word: the text read out of the edit area piece by piece and
// scanned, and the warning.
void BM_SearchTextAbsentWord(benchmark::State& state)
{
    const QByteArray& text = fixture->document(int(state.range(0)));
    platform::Memo* memo = fixture->window->Memo1;
    memo->setText(text);
    const bool down = state.range(1) != 0;
    memo->setSelStart(down ? 0 : memo->textLength());
    for (auto _ : state)
        fixture->window->SearchText(QString::fromLatin1(kAbsentWord), false, down);
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_GrepCountIgnoringCase(benchmark::State& state)
{
    const QString file = fixture->file(int(state.range(0)));
    runCommand(state, QStringLiteral("LC_ALL=C grep -ci %1 '%2' >/dev/null").arg(kAbsentWord, file));
}

// The conversion alone, on a text already in memory.
void BM_ConvertTable(benchmark::State& state)
{
    QByteArray text = fixture->document(int(state.range(0)));
    for (auto _ : state) {
        platform::TranslateBytes(text.data(), std::size_t(text.size()), platform::kOemToAnsi);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// "Konverttext von DOS nach Windows": the edit area's text out, converted, and back in.
void BM_ConvertCommand(benchmark::State& state)
{
    const QByteArray& text = fixture->document(int(state.range(0)));
    platform::Memo* memo = fixture->window->Memo1;
    memo->setText(text);
    for (auto _ : state)
        fixture->window->MnKonverttextvonDOSnachWindowsClick();
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_IconvFileToFile(benchmark::State& state)
{
    const QString file = fixture->file(int(state.range(0)));
    runCommand(state, QStringLiteral("iconv -f CP850 -t CP1252//TRANSLIT '%1' > '%1.out'").arg(file));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
}

}  // namespace

// Sizes in MB; the second argument of the searches is the direction (1 down, 0 up).
BENCHMARK(BM_ScanAbsentWord)->Args({10, 1})->Args({100, 1})->Args({100, 0})->Apply(sizes);
BENCHMARK(BM_SearchTextAbsentWord)->Args({10, 1})->Args({100, 1})->Args({100, 0})->Apply(sizes);
BENCHMARK(BM_GrepCountIgnoringCase)->Arg(10)->Arg(100)->Apply(sizes);
BENCHMARK(BM_ConvertTable)->Arg(10)->Arg(100)->Apply(sizes);
BENCHMARK(BM_ConvertCommand)->Arg(10)->Arg(100)->Apply(sizes);
BENCHMARK(BM_IconvFileToFile)->Arg(10)->Arg(100)->Apply(sizes);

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
