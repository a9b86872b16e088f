// Start-up to the first exercise on the screen, against a bare Qt window built in the same
// tree: both programs run as child processes many times, alternating, each timed from its
// spawn to its exit; the medians and their ratio are printed.
//
// Usage: bench_startup <trainer program> <bare program> [runs per program, default 31]

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kTimeoutSeconds = 60;

struct Run {
    double wallMs;
    double cpuMs;  // the child's user and system time
};

double millisecondsBetween(const timespec& from, const timespec& to)
{
    return (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
}

double milliseconds(const timeval& t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// SIGCHLD stays blocked in this process, so that its end can be waited for with a timeout and
// without polling; the children get an empty mask.
std::optional<Run> runOnce(const char* program, const sigset_t& childSignal)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    char* argv[] = {const_cast<char*>(program), nullptr};
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        return std::nullopt;
    }

    const timespec timeout{kTimeoutSeconds, 0};
    for (;;) {
        const int signal = sigtimedwait(&childSignal, nullptr, &timeout);
        if (signal == SIGCHLD)
            break;
        if (signal < 0 && errno == EINTR)
            continue;
        std::fprintf(stderr, "%s did not end within %d s\n", program, kTimeoutSeconds);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program, status);
        return std::nullopt;
    }
    return Run{millisecondsBetween(start, end), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void printRow(const char* name, const Series& s)
{
    std::printf("  %-16s %8.1f %8.1f %8.1f %10.1f\n", name, median(s.wall),
                *std::min_element(s.wall.begin(), s.wall.end()), *std::max_element(s.wall.begin(), s.wall.end()),
                median(s.cpu));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <trainer program> <bare program> [runs]\n", argv[0]);
        return 2;
    }
    const char* programs[2] = {argv[1], argv[2]};
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 31;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string platformName = platform && *platform ? std::string(platform).substr(0, std::string(platform).find(':'))
                                                           : std::string("offscreen");

    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    // One run of each first, unmeasured, so that both find the libraries in the page cache.
    for (const char* program : programs)
        if (!runOnce(program, childSignal))
            return 1;

    Series series[2];
    for (int i = 0; i < runs; ++i) {
        // Alternating which goes first evens out any drift of the machine's load.
        for (int k = 0; k < 2; ++k) {
            const int which = (i + k) % 2;
            const std::optional<Run> run = runOnce(programs[which], childSignal);
            if (!run)
                return 1;
            series[which].wall.push_back(run->wallMs);
            series[which].cpu.push_back(run->cpuMs);
        }
    }

    const double ratio = median(series[0].wall) / median(series[1].wall);
    // The fastest runs are the ones least disturbed by anything else on the machine.
    const double fastestRatio = *std::min_element(series[0].wall.begin(), series[0].wall.end()) /
                                *std::min_element(series[1].wall.begin(), series[1].wall.end());
    std::printf("start-up to the first exercise on the screen, %d runs each, platform %s (ms)\n", runs,
                platformName.c_str());
    std::printf("  %-16s %8s %8s %8s %10s\n", "", "median", "min", "max", "CPU median");
    printRow("trainer", series[0]);
    printRow("bare Qt window", series[1]);
    std::printf("  ratio of the medians: %.2f (target at most 1.5), of the fastest runs: %.2f\n", ratio, fastestRatio);
    std::printf("RESULT startup %s: trainer %.1f ms, bare window %.1f ms (medians), ratio %.2f%s; fastest runs %.2f\n",
                platformName.c_str(), median(series[0].wall), median(series[1].wall), ratio,
                ratio <= 1.5 ? "" : " ABOVE TARGET", fastestRatio);
    return 0;
}
