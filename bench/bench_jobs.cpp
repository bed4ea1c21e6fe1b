// The editor's jobs on generated 10 MB and 100 MB files beside the nearest command-line tools, with a table of medians and ratios.
//
// Every job of ours goes through the main window's own command, as a user would start it; each
// tool runs on the same file in the same run, right after it, so both see the same machine.
#include "base/exedir.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "editor/textformat.h"
#include "platform/ui/application.h"
#include "platform/core/codepages.h"
#include "platform/editarea/memo.h"
#include "platform/dialogs/qtmodalui.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A word the generated text never holds, made of letters it is full of, so that every search
// scans the whole document and cannot skip ahead on letters that never occur.
const char* const kAbsentWord = "Zeilenbruder";

constexpr int kRepetitions = 5;

// German prose in code page 1252: umlauts, ß and the other letters and signs that code page 850
// has as well, so that iconv converts the text both ways without a byte it must refuse.
QByteArray makeText(qsizetype bytes)
{
    // clang-format off
    static const char* const words[] = {
        "der", "die", "das", "und", "nicht", "mit", "f\xFC" "r", "\xFC" "ber", "auf", "zu", "bei", "Stra\xDF" "e",
        "Gr\xF6\xDF" "e", "M\xFC" "ller", "\xC4nderung", "\xDC" "bersicht", "\xD6" "ffnung", "sch\xF6n",
        "gem\xE4\xDF", "Zeile", "Zeilen", "Datei", "Dateien", "Bruder", "Editor", "speichern", "Text", "Suche",
        "Fenster", "Men\xFC", "Einstellung", "Zeichen", "Format", "Drucker", "L\xE4nge", "Fu\xDF", "wei\xDF",
        "h\xE4ufig", "Caf\xE9", "\xE0", "\xA7", "12", "1998", "20\xB0" "C", "5\xB5m", "\xAB" "so\xBB",
    };
    // clang-format on
    static const char* const ends[] = {".", ",", ";", ":", "!", "?"};
    std::mt19937 random(1252);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> end(0, int(std::size(ends)) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> shortLine(20, 90);
    std::uniform_int_distribution<int> longLine(100, 400);
    QByteArray text;
    text.reserve(bytes + 500);
    while (text.size() < bytes) {
        const int kind = percent(random);
        if (kind < 12) {  // paragraph break
            text += "\r\n";
            continue;
        }
        const qsizetype lineStart = text.size();
        if (kind < 20)
            text += "    ";
        else if (kind < 23)
            text += '\t';
        const int length = kind < 93 ? shortLine(random) : longLine(random);
        while (text.size() - lineStart < length) {
            text += words[word(random)];
            text += percent(random) < 10 ? ends[end(random)] : "";
            text += ' ';
        }
        text.chop(1);
        text += "\r\n";
    }
    return text;
}

// The same text with one blank in front of every line, as "Block nach rechts" over all of it leaves it.
QByteArray indented(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.count('\n') + 1);
    out += ' ';
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += ' ';
    }
    return out;
}

// Counts the boxes the jobs raise: only a search for an absent word is meant to raise one.
class CountingUi : public platform::QtModalUi {
public:
    void messageBox(const QString&, const QString& text, platform::MessageIcon) override
    {
        ++boxes;
        lastText = text;
    }
    platform::ConfirmResult confirm(const QString& text) override
    {
        ++boxes;
        lastText = text;
        return platform::ConfirmResult::No;
    }
    int boxes = 0;
    QString lastText;
};

struct Sample {
    std::string size;  // "10MB"
    QString textFile;  // the 1252 text with CR LF
    QString dosFile;   // the same text in code page 850
    QString indentedFile;
    QByteArray text;
    QByteArray dosText;
    QByteArray indentedText;
};

QTemporaryDir* folder = nullptr;
TFMain* window = nullptr;
CountingUi* ui = nullptr;

QString inFolder(const QString& name) { return folder->filePath(name); }

std::string quoted(const QString& path) { return "'" + QFile::encodeName(path).toStdString() + "'"; }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A box raised by a job that should raise none, or none raised by the search, means the job did
// not do what it is measured for.
void expectBoxes(benchmark::State& state, int before, int expected)
{
    if (ui->boxes - before != expected)
        state.SkipWithError(("unexpected message: " + ui->lastText.toStdString()).c_str());
}

void expectLength(benchmark::State& state, qsizetype expected)
{
    if (window->Memo1->textLength() != expected)
        state.SkipWithError("the edit area does not hold the expected text");
}

// --- Our jobs ------------------------------------------------------------------------------------

// An empty document, whatever the previous job left changed.
void newDocument()
{
    window->Memo1->setModified(false);
    window->MnNeuClick();
}

// "Öffnen": read, line breaks decoded, text into the edit area; the previous document is closed
// outside the timing.
void openFile(benchmark::State& state, const Sample& sample)
{
    const int before = ui->boxes;
    for (auto _ : state) {
        state.PauseTiming();
        newDocument();
        state.ResumeTiming();
        window->OeffneDatei(sample.textFile);
    }
    expectLength(state, sample.text.size());
    expectBoxes(state, before, 0);
}

// "Speichern" in the given form with a backup, as the setting is by default: the text out of the
// edit area, converted, written to a new file, synced, renamed over the old.
void saveFile(benchmark::State& state, const Sample& sample, int form)
{
    const QString target = inFolder(QStringLiteral("saved.txt"));
    QFile::remove(target);
    if (!writeFile(target, sample.text)) {
        state.SkipWithError("cannot write the file to save over");
        return;
    }
    newDocument();
    window->OeffneDatei(target);
    window->cbDateiformat->setCurrentIndex(form);
    BakDateiErstellen = true;
    const int before = ui->boxes;
    for (auto _ : state)
        window->MnSpeichern1Click();
    if (QFileInfo(target).size() != encodedSize(sample.text, LineEnding(form)))
        state.SkipWithError("the saved file has not the expected size");
    expectBoxes(state, before, 0);
    window->cbDateiformat->setCurrentIndex(int(kDefaultLineEnding));
}

// "Weitersuchen" downwards from the start for a word the text does not hold: the whole text of the
// edit area scanned, and the "not found" box.
void searchAbsentWord(benchmark::State& state, const Sample& sample, bool matchCase)
{
    newDocument();
    window->OeffneDatei(sample.textFile);
    const int before = ui->boxes;
    for (auto _ : state) {
        state.PauseTiming();
        window->Memo1->setSelStart(0);
        state.ResumeTiming();
        window->SearchText(QString::fromLatin1(kAbsentWord), matchCase, true);
    }
    expectBoxes(state, before, int(state.iterations()));
}

// A character-set conversion of the whole document; the text is put back outside the timing.
void convert(benchmark::State& state, const QByteArray& text, TFMain::Handler command)
{
    const int before = ui->boxes;
    for (auto _ : state) {
        state.PauseTiming();
        window->Memo1->setText(text);
        state.ResumeTiming();
        (window->*command)();
    }
    expectLength(state, text.size());
    expectBoxes(state, before, 0);
}

// "Block nach rechts" or "Block nach links" with every line selected; the text is put back
// outside the timing. The shift left runs on the indented text, so that it changes every line.
void shiftAllLines(benchmark::State& state, const QByteArray& text, TFMain::Handler command, qsizetype expected)
{
    const int before = ui->boxes;
    for (auto _ : state) {
        state.PauseTiming();
        window->Memo1->setText(text);
        window->Memo1->selectAll();
        state.ResumeTiming();
        (window->*command)();
    }
    expectLength(state, expected);
    expectBoxes(state, before, 0);
}

// --- The tools -----------------------------------------------------------------------------------

// grep exits with 1 when it counts nothing, which is what it must do here.
void runTool(benchmark::State& state, const std::string& command, bool oneIsSuccess)
{
    const QStringList arguments{QStringLiteral("-c"), QString::fromStdString("LC_ALL=C " + command)};
    for (auto _ : state) {
        const int code = QProcess::execute(QStringLiteral("sh"), arguments);
        if (code != 0 && !(oneIsSuccess && code == 1))
            state.SkipWithError(("failed: " + command).c_str());
    }
}

// --- Pairs and the table -------------------------------------------------------------------------

struct Job {
    std::string ours;     // our job's name, as in the table and the benchmark name
    std::string tool;     // the tool's command, as in the table
    std::string toolKey;  // the tool's benchmark name
};

const std::vector<Job>& jobs()
{
    static const std::vector<Job> list = {
        {"open", "unix2dos <text >/dev/null", "unix2dos_filter"},
        {"save form 0 (CR LF)", "unix2dos -n text out; sync -d out", "unix2dos_n_sync"},
        {"save form 1 (LF)", "dos2unix -n text out; sync -d out", "dos2unix_n_sync"},
        {"save form 2 (CR)", "dos2unix -n text out; sync -d out", "dos2unix_n_sync"},
        {"search absent, case", "grep -c word text", "grep_c"},
        {"search absent, no case", "grep -ci word text", "grep_ci"},
        {"convert DOS->Windows", "iconv -f CP850 -t CP1252 dos", "iconv_850_1252"},
        {"convert Windows->DOS", "iconv -f CP1252 -t CP850 text", "iconv_1252_850"},
        {"shift right all lines", "sed 's/^/ /' text", "sed_shift_right"},
        {"shift left all lines", "sed 's/^ //' indented", "sed_shift_left"},
    };
    return list;
}

std::string benchmarkName(const std::string& job, const std::string& size)
{
    std::string name = job;
    for (char& c : name)
        if (c == ' ' || c == '(' || c == ')' || c == ',' || c == '>' || c == '-')
            c = '_';
    return name + "/" + size;
}

// Keeps the median of every run (in milliseconds) besides printing the usual console report.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the report usually goes to a file or a pipe.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                failed[run.run_name.function_name] = run.error_message;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> medians;
    std::map<std::string, std::string> failed;
};

std::string cell(const MedianReporter& reporter, const std::string& name)
{
    const auto found = reporter.medians.find(name);
    if (found == reporter.medians.end())
        return reporter.failed.count(name) ? "failed" : "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", found->second);
    return text;
}

std::string ratio(const MedianReporter& reporter, const std::string& over, const std::string& under)
{
    const auto a = reporter.medians.find(over);
    const auto b = reporter.medians.find(under);
    if (a == reporter.medians.end() || b == reporter.medians.end() || b->second <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
    return text;
}

// A Markdown table, so that it can go into the results file as printed.
void printTable(const MedianReporter& reporter, const std::vector<Sample>& samples)
{
    std::printf("\nMedians of %d runs in ms; ratio = ours / tool; x10 = median at 100 MB / median at 10 MB.\n\n",
                kRepetitions);
    std::printf("| %-22s | %-5s | %9s | %-36s | %9s | %9s |\n", "job", "size", "ours ms", "nearest tool", "tool ms",
                "ours/tool");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(7, '-').c_str(),
                std::string(11, '-').c_str(), std::string(38, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str());
    for (const Job& job : jobs())
        for (const Sample& sample : samples) {
            const std::string ours = benchmarkName(job.ours, sample.size);
            const std::string tool = benchmarkName(job.toolKey, sample.size);
            std::printf("| %-22s | %-5s | %9s | %-36s | %9s | %9s |\n", job.ours.c_str(), sample.size.c_str(),
                        cell(reporter, ours).c_str(), job.tool.c_str(), cell(reporter, tool).c_str(),
                        ratio(reporter, ours, tool).c_str());
        }
    if (samples.size() == 2) {
        std::printf("\n| %-22s | %9s | %9s |\n", "job", "ours x10", "tool x10");
        std::printf("|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(11, '-').c_str(),
                    std::string(11, '-').c_str());
        for (const Job& job : jobs())
            std::printf("| %-22s | %9s | %9s |\n", job.ours.c_str(),
                        ratio(reporter, benchmarkName(job.ours, samples[1].size),
                              benchmarkName(job.ours, samples[0].size))
                            .c_str(),
                        ratio(reporter, benchmarkName(job.toolKey, samples[1].size),
                              benchmarkName(job.toolKey, samples[0].size))
                            .c_str());
    }
    for (const auto& [name, message] : reporter.failed)
        std::printf("FAILED %s: %s\n", name.c_str(), message.c_str());
}

Sample makeSample(int megabytes)
{
    Sample sample;
    sample.size = std::to_string(megabytes) + "MB";
    sample.text = makeText(qsizetype(megabytes) * 1000 * 1000);
    sample.dosText = platform::AnsiToOem(sample.text);
    sample.indentedText = indented(sample.text);
    const QString stem = QStringLiteral("%1mb-").arg(megabytes);
    sample.textFile = inFolder(stem + QStringLiteral("text.txt"));
    sample.dosFile = inFolder(stem + QStringLiteral("dos.txt"));
    sample.indentedFile = inFolder(stem + QStringLiteral("indented.txt"));
    if (!writeFile(sample.textFile, sample.text) || !writeFile(sample.dosFile, sample.dosText) ||
        !writeFile(sample.indentedFile, sample.indentedText)) {
        std::fprintf(stderr, "cannot write the sample files to %s\n", qPrintable(folder->path()));
        std::exit(1);
    }
    return sample;
}

void registerJobs(const Sample& sample)
{
    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    };
    const std::string& size = sample.size;
    const std::string text = quoted(sample.textFile);
    const std::string out = quoted(inFolder(QStringLiteral("tool.out")));
    const std::string count = " >" + quoted(inFolder(QStringLiteral("count.out")));
    const auto ours = [&](const std::string& job, auto&& function) {
        configure(benchmark::RegisterBenchmark(benchmarkName(job, size).c_str(), function));
    };
    const auto tool = [&](const std::string& key, const std::string& command, bool oneIsSuccess = false) {
        configure(benchmark::RegisterBenchmark(benchmarkName(key, size).c_str(), [=](benchmark::State& state) {
            runTool(state, command, oneIsSuccess);
        }));
    };
    const Sample* s = &sample;
    ours("open", [s](benchmark::State& state) { openFile(state, *s); });
    tool("unix2dos_filter", "unix2dos <" + text + " >/dev/null");
    ours("save form 0 (CR LF)", [s](benchmark::State& state) { saveFile(state, *s, 0); });
    tool("unix2dos_n_sync", "unix2dos -q -n " + text + " " + out + " && sync -d " + out);
    ours("save form 1 (LF)", [s](benchmark::State& state) { saveFile(state, *s, 1); });
    ours("save form 2 (CR)", [s](benchmark::State& state) { saveFile(state, *s, 2); });
    tool("dos2unix_n_sync", "dos2unix -q -n " + text + " " + out + " && sync -d " + out);
    ours("search absent, case", [s](benchmark::State& state) { searchAbsentWord(state, *s, true); });
    tool("grep_c", std::string("grep -c ") + kAbsentWord + " " + text + count, true);
    ours("search absent, no case", [s](benchmark::State& state) { searchAbsentWord(state, *s, false); });
    tool("grep_ci", std::string("grep -ci ") + kAbsentWord + " " + text + count, true);
    ours("convert DOS->Windows", [s](benchmark::State& state) {
        convert(state, s->dosText, &TFMain::MnKonverttextvonDOSnachWindowsClick);
    });
    tool("iconv_850_1252", "iconv -f CP850 -t CP1252 " + quoted(sample.dosFile) + " >/dev/null");
    ours("convert Windows->DOS", [s](benchmark::State& state) {
        convert(state, s->text, &TFMain::MnKonverttextvonWindowsnachDOSClick);
    });
    tool("iconv_1252_850", "iconv -f CP1252 -t CP850 " + text + " >/dev/null");
    ours("shift right all lines", [s](benchmark::State& state) {
        shiftAllLines(state, s->text, &TFMain::MnBlocknachrechtsClick, s->indentedText.size());
    });
    tool("sed_shift_right", "sed 's/^/ /' " + text + " >/dev/null");
    ours("shift left all lines", [s](benchmark::State& state) {
        shiftAllLines(state, s->indentedText, &TFMain::MnBlocknachlinksClick, s->text.size());
    });
    tool("sed_shift_left", "sed 's/^ //' " + quoted(sample.indentedFile) + " >/dev/null");
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The files live where the benchmark is started (a real disk, as a user's files do), not in a
    // temporary folder that may be held in memory.
    QTemporaryDir files(QDir::currentPath() + QStringLiteral("/tarnex-bench-XXXXXX"));
    if (!files.isValid()) {
        std::fprintf(stderr, "cannot make a folder for the sample files in %s\n", qPrintable(QDir::currentPath()));
        return 1;
    }
    folder = &files;
    qputenv("XDG_CONFIG_HOME", files.filePath(QStringLiteral("config")).toUtf8());
    platform::TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitializeBase();
    CountingUi countingUi;
    ui = &countingUi;
    platform::setModalUi(&countingUi);
    {
        TFMain mainWindow;
        mainWindow.Timer1->stop();
        window = &mainWindow;

        std::vector<Sample> samples;
        for (int megabytes : {10, 100})
            samples.push_back(makeSample(megabytes));
        for (const Sample& sample : samples)
            registerJobs(sample);

        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        printTable(reporter, samples);
        window = nullptr;
    }
    benchmark::Shutdown();
    platform::setModalUi(nullptr);
    return 0;
}
