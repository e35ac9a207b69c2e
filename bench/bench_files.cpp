// Load and save of a large project with embedded images, each beside the bare JSON parse and
// print of the same bytes, so the file service's own overhead shows as a ratio.
#include "BenchSupport.h"
#include "Models/ModelJson.h"
#include "Services/ProjectFileService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int sections = 200;
constexpr int slidesPerSection = 20;
constexpr int images = 20;
// Used only for the printed summary. addPhotos sets its own photo size, so the two have to change
// together.
constexpr qsizetype imageBytes = 2 * 1024 * 1024;
// An odd number has a true middle: of 7 sorted times, index 3.
constexpr int runs = 7;

// 200 sections of 20 slides; 20 of them carry a 2 MB image as their image and background.
VorlaProject largeProject()
{
    VorlaProject project = showProject(sections, slidesPerSection);
    addPhotos(project, images);
    return project;
}

// The time covers the whole action, including the release of the results it creates. It needs at
// least one run, since the middle is read without a check for an empty list.
double medianMs(const std::function<void()>& action)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// A ratio of 1.00 means no overhead; 300 ms against a baseline of 200 ms prints 1.50. The target
// is only printed and does not affect the exit code.
void report(const char* what, double ms, const char* baseline, double baselineMs)
{
    std::printf("%-28s %9.1f ms   %-28s %9.1f ms   ratio %.2f (target <= 2.00)\n", what, ms, baseline,
                baselineMs, ms / baselineMs);
}

// One field of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMB(const QByteArray& field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:  204800 kB" loses its name and padding, and its first word divided by
    // 1024 gives 200 MB. The colon keeps a field from matching a longer name. A missing field
    // gives 0.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Run in a fresh process, so that nothing but the loaded project is in memory.
int reportLoadedMemory(const QString& path)
{
    const double before = statusMB("VmRSS");
    const VorlaProject project = ProjectFileService::loadProject(QUrl::fromLocalFile(path));
    std::printf("resident after loadProject: %.0f MB (%.0f MB before, peak %.0f MB), %lld sections\n",
                statusMB("VmRSS"), before, statusMB("VmHWM"), qlonglong(project.serviceItems.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child process started below enters here and leaves before the large project is built,
    // which would otherwise raise its memory figures.
    if (argc == 3 && qstrcmp(argv[1], "--resident") == 0)
        return reportLoadedMemory(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(u"large.vorladeck"_s));

    const VorlaProject project = largeProject();
    // This file is the input for the loads and the child process, and its bytes feed the parse
    // baseline.
    ProjectFileService::save(project, url);
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.close();
    std::printf("project file: %.1f MB, %d sections x %d slides, %d images of %lld bytes\n",
                double(bytes.size()) / 1e6, sections, slidesPerSection, images, qlonglong(imageBytes));

    // Loaded and parsed once outside the timing, so that save, encode and toJson are measured
    // without the cost of reading.
    const VorlaProject loadedOnce = ProjectFileService::loadProject(url);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);

    // Adding up the result sizes puts each result to use, so the measured work cannot be dropped
    // as unneeded.
    qsizetype sink = 0;
    const double parse = medianMs([&] { sink += QJsonDocument::fromJson(bytes).object().size(); });
    const double load = medianMs([&] { sink += ProjectFileService::loadProject(url).serviceItems.size(); });
    const double print = medianMs([&] { sink += document.toJson(QJsonDocument::Indented).size(); });
    const double save = medianMs([&] { ProjectFileService::save(loadedOnce, url); });
    const double encode = medianMs([&] { sink += ProjectFileService::encode(loadedOnce).size(); });

    // The child writes to the same output, so text still buffered here would appear after its
    // line.
    std::fflush(stdout);
    QProcess resident;
    resident.setProcessChannelMode(QProcess::ForwardedChannels);
    resident.start(QCoreApplication::applicationFilePath(), {u"--resident"_s, url.toLocalFile()});
    // Waits without a time limit; the temporary folder with the file must outlast the child's
    // load.
    resident.waitForFinished(-1);

    report("loadProject", load, "QJsonDocument::fromJson", parse);
    report("save", save, "QJsonDocument::toJson", print);
    // Shares its baseline with save, so the gap between the two ratios shows what writing the file
    // costs.
    report("encode (no file write)", encode, "QJsonDocument::toJson", print);
    return sink == 0 ? 1 : 0;
}
