// Benchmark: opening and saving 10 MB and 100 MB files with CR LF, LF and CR breaks on the real main
// window, the phases of opening, and dos2unix -n on the same files for comparison.
#include "base/exedir.h"
#include "editor/Main.h"
#include "editor/settings.h"
#include "editor/textformat.h"
#include "platform/ui/application.h"
#include "platform/editarea/memo.h"
#include "platform/services/safefile.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// One generated input file. The name becomes part of benchmark tags and file names, a megabyte
// counts as 1,000,000 bytes, and the path can be read only after main has written the file.
struct Sample {
    const char* name;
    qint64 megabytes;
    LineEnding breaks;
    QString path;
};

// Created in main and released at process exit, which removes the folder with the samples in it. A
// process started for a peak measurement makes a folder of its own.
std::unique_ptr<QTemporaryDir> folder;
std::vector<Sample> samples;

// German prose with umlauts and the 0x80-0x9F characters, in lines of varying length.
QByteArray sampleContent(qint64 size, LineEnding breaks)
{
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: "\xdf" directly before "e" would be read as one longer number.
    const char* const lines[] = {
        "Die Gr\xf6\xdf" "e der Datei betr\xe4gt \x80 12,50 \x96 \x84zitiert\x93 und so weiter",
        "Zeile mit reinem ASCII-Text, wie er in Quelltexten vorkommt.",
        "",
        "\xc4rger \xfc" "ber \xd6l: \x85 das war\x92s.",
        "    eingerueckt mit Leerzeichen und einem\tTabulator",
    };
    const QByteArray brk = breaks == LineEnding::CrLf ? "\r\n" : breaks == LineEnding::Lf ? "\n" : "\r";
    QByteArray all;
    all.reserve(size + 200);
    while (all.size() < size)
        for (const char* line : lines)
            all += line + brk;
    // The loop adds whole rounds of five lines and so runs past the size; the cut leaves exactly
    // size bytes and may fall in the middle of a line.
    all.truncate(size);
    return all;
}

// Peak resident memory since the last reset, in bytes (the kernel's high-water mark).
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
// Takes the first number behind the field name and turns kB into bytes: "VmRSS: 1234 kB" gives
// 1234 * 1024 = 1263616. A missing field or an unreadable file gives 0.
qint64 statusValue(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Points to the window that lives in main; the benchmark functions reach it through here, so it
// has to be set before any of them runs.
TFMain* window = nullptr;

// Opens the file once in this process and prints how much the resident memory peaked above what
// it was before: run in a fresh process, so that memory freed by earlier runs does not hide it.
int measurePeakOfOpen(const QString& path)
{
    const qint64 before = statusValue("VmRSS:");
    resetPeakMemory();
    window->OeffneDatei(path);
    // The parent process reads this number with fscanf as the first thing on standard output, so
    // nothing else may be printed there before it.
    std::printf("%lld\n", statusValue("VmHWM:") - before);
    return 0;
}

// Starts this same program with --peak-of, which main answers before it writes samples or
// registers benchmarks. The result is -1 when the process cannot be started or prints no number.
qint64 peakOfOpenInFreshProcess(const QString& path)
{
    const std::string command = "'" + QCoreApplication::applicationFilePath().toStdString() + "' --peak-of='" +
                                path.toStdString() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long long peak = -1;
    if (std::fscanf(pipe, "%lld", &peak) != 1)
        peak = -1;
    ::pclose(pipe);
    return peak;
}

void openFile(benchmark::State& state, const Sample& sample)
{
    for (auto _ : state) {
        state.PauseTiming();
        window->MnNeuClick();
        state.ResumeTiming();
        window->OeffneDatei(sample.path);
        // Asking for the line of the text's end is part of the timed span, here as in setText, so
        // the two figures cover the same query.
        benchmark::DoNotOptimize(window->Memo1->lineFromChar(window->Memo1->textLength()));
    }
    // Runs once behind the loop, so the second process does not count in the measured time.
    const qint64 peak = peakOfOpenInFreshProcess(sample.path);
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file_byte"] = double(peak) / double(QFileInfo(sample.path).size());
}

void readAndDecode(benchmark::State& state, const Sample& sample)
{
    for (auto _ : state) {
        qint64 pieces = 0;
        LineBreakDecoder decoder([&](const char*, qsizetype) { ++pieces; });
        platform::readRegularFile(sample.path, INT32_MAX, {}, [&](const char* data, qsizetype n) { decoder.feed(data, n); });
        decoder.finish();
        benchmark::DoNotOptimize(pieces);
    }
}

void setText(benchmark::State& state, const Sample& sample)
{
    QFile file(sample.path);
    file.open(QIODevice::ReadOnly);
    // Decoded once ahead of the loop, so that reading and decoding stay out of this phase's time.
    const QByteArray text = decodeLineBreaks(file.readAll());
    platform::Memo memo;
    for (auto _ : state) {
        memo.setText(text);
        benchmark::DoNotOptimize(memo.lineFromChar(memo.textLength()));
        // Emptying is not timed, and each round's setText starts from an empty memo.
        state.PauseTiming();
        memo.clear();
        state.ResumeTiming();
    }
}

std::string dos2unixCommand(const Sample& sample)
{
    return "dos2unix -q -n '" + sample.path.toStdString() + "' '" +
           (folder->path() + QStringLiteral("/dos2unix.out")).toStdString() + "'";
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each timed save is followed by an untimed run of dos2unix -n on the same file, so that both see
// the same machine load; the counter is the ratio of their medians.
void saveFile(benchmark::State& state, const Sample& sample, int form)
{
    window->MnNeuClick();
    window->OeffneDatei(sample.path);
    const QString target = folder->path() + QStringLiteral("/saved.txt");
    // QFile::copy refuses an existing target, so a leftover from an earlier run must go first.
    QFile::remove(target);
    QFile::copy(sample.path, target);
    // The text came from the sample, but the save goes to the copy; the sample stays unchanged for
    // the other benchmarks, and the save meets an existing file.
    window->FileName = target;
    window->cbDateiformat->setCurrentIndex(form);
    const std::string command = dos2unixCommand(sample);
    // With the single iteration that main sets, each list holds one value per repetition; the
    // spread over the five repetitions comes from the library's aggregates.
    std::vector<double> saves, conversions;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->MnSpeichern1Click();
        const auto saved = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dos2unix failed (is it installed?)");
        const auto converted = std::chrono::steady_clock::now();
        saves.push_back(std::chrono::duration<double>(saved - start).count());
        conversions.push_back(std::chrono::duration<double>(converted - saved).count());
        state.ResumeTiming();
    }
    state.counters["dos2unix_ms"] = median(conversions) * 1000;
    // Above 1 the save is the slower one: 0.3 s against 0.2 s gives 1.5.
    state.counters["ratio_to_dos2unix"] = median(saves) / median(conversions);
    QFile::remove(target);
    // The backup name that BackupFileName forms for saved.txt: ".~" and the first two characters
    // of the extension.
    QFile::remove(folder->path() + QStringLiteral("/saved.~tx"));
}

// The two phases of a save: the text out of the edit area, then the converted write with its sync.
void textOut(benchmark::State& state, const Sample& sample)
{
    window->MnNeuClick();
    window->OeffneDatei(sample.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(window->Memo1->text());
}

void convertAndWrite(benchmark::State& state, const Sample& sample, int form)
{
    window->MnNeuClick();
    window->OeffneDatei(sample.path);
    const QByteArray text = window->Memo1->text();
    platform::SaveRequest request;
    request.fileName = folder->path() + QStringLiteral("/written.txt");
    request.size = encodedSize(text, LineEnding(form));
    // Captures text and form by reference; both outlive the loop, so the one request serves every
    // round.
    request.content = [&](const platform::ByteSink& sink) { encodeLineBreaks(text, LineEnding(form), sink); };
    for (auto _ : state)
        platform::saveFile(request);
    QFile::remove(request.fileName);
}

// The time includes starting a shell and the program, as std::system does both.
void dos2unix(benchmark::State& state, const Sample& sample)
{
    const std::string command = dos2unixCommand(sample);
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dos2unix failed (is it installed?)");
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, since Qt picks its platform plugin while
    // that is built. The 0 keeps a value the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarnex-bench-XXXXXX"));
    // Also ahead of the application object, so that whatever looks up the configuration folder
    // finds the temporary one instead of the user's own.
    qputenv("XDG_CONFIG_HOME", (folder->path() + QStringLiteral("/config")).toUtf8());
    platform::TApplication app(argc, argv);
    InitializeBase();
    TFMain mainWindow;
    // Keeps timer ticks from running in the middle of a measurement.
    mainWindow.Timer1->stop();
    window = &mainWindow;
    BakDateiErstellen = true;
    const QString peakOf = QStringLiteral("--peak-of=");
    // Comes after the window is set up, which the measurement needs, but before the samples are
    // written, so the second process does not generate them again.
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(peakOf))
        return measurePeakOfOpen(QString::fromLocal8Bit(argv[1]).mid(peakOf.size()));

    const struct {
        const char* name;
        LineEnding breaks;
    } kinds[] = {{"crlf", LineEnding::CrLf}, {"lf", LineEnding::Lf}, {"cr", LineEnding::Cr}};
    for (qint64 mb : {10, 100})
        for (const auto& kind : kinds) {
            Sample sample{kind.name, mb, kind.breaks,
                          folder->path() + QStringLiteral("/%1mb-%2.txt").arg(mb).arg(QLatin1String(kind.name))};
            // Closed by its destructor at the end of each round, so every sample is complete on
            // disk before the benchmarks start.
            QFile file(sample.path);
            file.open(QIODevice::WriteOnly);
            file.write(sampleContent(mb * 1000 * 1000, kind.breaks));
            samples.push_back(sample);
        }

    for (const Sample& sample : samples) {
        const std::string tag = std::to_string(sample.megabytes) + "MB/" + sample.name;
        const auto configure = [](benchmark::internal::Benchmark* b) {
            // Wall-clock time, because dos2unix works in another process and waiting for the disk
            // uses no processor time here; both would be missing from this process's CPU time.
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
        };
        configure(benchmark::RegisterBenchmark(("Open/" + tag).c_str(), openFile, sample));
        configure(benchmark::RegisterBenchmark(("OpenPhase1_ReadDecode/" + tag).c_str(), readAndDecode, sample));
        configure(benchmark::RegisterBenchmark(("OpenPhase2_SetText/" + tag).c_str(), setText, sample));
        // The form is the combo box index in saveFile and is cast to LineEnding in
        // convertAndWrite. Each sample thus gets 11 benchmarks, 66 for the six samples.
        for (int form = 0; form < 3; ++form)
            configure(benchmark::RegisterBenchmark(("Save/" + tag + "/form" + std::to_string(form)).c_str(), saveFile,
                                                   sample, form));
        configure(benchmark::RegisterBenchmark(("SavePhase1_TextOut/" + tag).c_str(), textOut, sample));
        for (int form = 0; form < 3; ++form)
            configure(benchmark::RegisterBenchmark(("SavePhase2_ConvertWriteSync/" + tag + "/form" + std::to_string(form)).c_str(),
                                                   convertAndWrite, sample, form));
        configure(benchmark::RegisterBenchmark(("Dos2unix/" + tag).c_str(), dos2unix, sample));
    }
    // The worst case for the edit area's memory: most characters take two or three bytes in it.
    static const Sample high{"crlf-high", 100, LineEnding::CrLf, folder->path() + QStringLiteral("/100mb-high.txt")};
    {
        // Twelve of the 19 bytes lie above 0x7F. Only whole lines are added and nothing is cut, so
        // the file ends with a break and is 100,000,002 bytes long.
        const QByteArray line = "\x80\xe4\xfc\xdf\x93\x84 \xc4\xd6\xdc\x96\x85\x92 abc\r\n";
        QByteArray all;
        all.reserve(high.megabytes * 1000 * 1000 + line.size());
        while (all.size() < high.megabytes * 1000 * 1000)
            all += line;
        QFile file(high.path);
        file.open(QIODevice::WriteOnly);
        file.write(all);
    }
    benchmark::RegisterBenchmark("Open/100MB/crlf-high", openFile, high)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is a local of main and is about to be destroyed, so the pointer must not outlast
    // it.
    window = nullptr;
    return 0;
}
