// Start-up until the main window is first painted: the operator window as the application builds it,
// beside a bare Qt program that shows an empty QMainWindow, each run as a fresh process under the
// offscreen platform, interleaved, with medians. Target: within 1.5x of the bare program.
//
//   bench_startup [runs]        measure (default 15 runs of each)
//   bench_startup --app         one start of the operator window, exits after its first paint
//   bench_startup --bare        one start of the empty QMainWindow, exits after its first paint
//   bench_startup --phases      one start of the operator window, printing the time of each step

#include "Platform/QtFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Leaves the process once the paint in progress has reached the window: teardown is not start-up.
class FirstPaintExit : public QObject
{
public:
    explicit FirstPaintExit(QWidget* window, const QElapsedTimer* phases = nullptr)
        : m_window(window), m_phases(phases)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            if (m_phases)
                std::fprintf(stderr, "  first paint event    %7.1f ms\n", m_phases->nsecsElapsed() / 1e6);
            const QElapsedTimer* phases = m_phases;
            QMetaObject::invokeMethod(
                qApp,
                [phases] {
                    if (phases)
                        std::fprintf(stderr, "  painted              %7.1f ms\n", phases->nsecsElapsed() / 1e6);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    const QElapsedTimer* m_phases;
    bool m_seen = false;
};

// The same steps as the application's main(); with phases, the time at each step goes to stderr.
int runApplication(int argc, char* argv[], bool phases)
{
    QElapsedTimer timer;
    timer.start();
    const auto mark = [&](const char* step) {
        if (phases)
            std::fprintf(stderr, "  %-20s %7.1f ms\n", step, timer.nsecsElapsed() / 1e6);
    };
    QApplication app(argc, argv);
    mark("QApplication");
    prepareApplication();
    mark("prepareApplication");
    QtFilePanels panels;
    WorkspaceStore store(ProjectTemplates::newBlankProject(), panels);
    mark("store");
    WindowCoordinator windows;
    MainWindow window(store, windows);
    mark("MainWindow");
    panels.setParentWindow(&window);
    FirstPaintExit exit(&window, phases ? &timer : nullptr);
    window.installEventFilter(&exit);
    window.show();
    mark("show");
    return app.exec();
}

int runBare(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1480, 900);
    FirstPaintExit exit(&window);
    window.installEventFilter(&exit);
    window.show();
    return app.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from spawning the process to its exit, or -1 when it failed.
double timeOneStart(const QString& program, const QString& mode, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {mode});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--app") == 0)
        return runApplication(argc, argv, false);
    if (argc > 1 && qstrcmp(argv[1], "--phases") == 0)
        return runApplication(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    // A private, empty settings folder: the first launch of a new user, the same for every run.
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path());

    // One warm-up of each, so both find the libraries and fonts in the page cache.
    timeOneStart(program, QStringLiteral("--bare"), environment);
    timeOneStart(program, QStringLiteral("--app"), environment);

    QList<double> bare, application;
    for (int run = 0; run < runs; ++run) {
        const double b = timeOneStart(program, QStringLiteral("--bare"), environment);
        const double a = timeOneStart(program, QStringLiteral("--app"), environment);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        bare << b;
        application << a;
    }
    const double bareMedian = median(bare);
    const double appMedian = median(application);
    std::printf("start-up to first paint, %d runs each (median)\n", runs);
    std::printf("  bare QMainWindow   %8.1f ms  (min %.1f, max %.1f)\n", bareMedian,
                *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
    std::printf("  operator window    %8.1f ms  (min %.1f, max %.1f)\n", appMedian,
                *std::min_element(application.begin(), application.end()),
                *std::max_element(application.begin(), application.end()));
    std::printf("  ratio              %8.2fx  (target <= 1.50x)\n", appMedian / bareMedian);
    return 0;
}
