// Start-up to the first exercise on the screen and the peak memory of the start, of programs as
// users start them against a bare Qt window of the same size, in one run: every program runs as
// a child process many times, alternating, with bench_firstexercisehook preloaded, which
// reports the moment of its first exercise on the screen (the bare window's first paint) and
// ends it a moment later. Printed are the medians (and the lower quartiles and fastest runs of
// the time), the peak resident size (the whole run's, from the kernel) and the ratios to the
// bare window.
//
// Usage: bench_startup <hook library> <bare program> <program>... [--runs N, default 31]
//                      [--settle MS, default 500]

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kTimeoutSeconds = 60;
// The goals of the start, as ratios to the bare window.
constexpr double kTimeGoal = 1.1;
constexpr double kMemoryGoal = 1.2;

struct Run {
    double firstExerciseMs; // from the spawn to the reported moment
    double cpuMs;           // the child's user and system time
    double peakMiB;         // the child's peak resident size
};

long long nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double milliseconds(const timeval& t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// SIGCHLD stays blocked in this process, so that its end can be waited for with a timeout and
// without polling; the children get an empty mask.
std::optional<Run> runOnce(const std::string& program, const std::vector<std::string>& environment,
                           const sigset_t& childSignal)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return std::nullopt;
    // The write end stays open in the child (no close-on-exec there).
    std::vector<std::string> childEnvironment = environment;
    childEnvironment.push_back("QUOBEL_BENCH_REPORT_FD=" + std::to_string(report[1]));
    std::vector<char*> envp;
    for (std::string& entry : childEnvironment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], report[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string programArgument = program;
    char* argv[] = {programArgument.data(), nullptr};
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        close(report[0]);
        return std::nullopt;
    }

    const timespec timeout{kTimeoutSeconds, 0};
    for (;;) {
        const int signal = sigtimedwait(&childSignal, nullptr, &timeout);
        if (signal == SIGCHLD)
            break;
        if (signal < 0 && errno == EINTR)
            continue;
        std::fprintf(stderr, "%s did not end within %d s\n", program.c_str(), kTimeoutSeconds);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(report[0]);
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    char line[64] = {};
    const ssize_t got = read(report[0], line, sizeof line - 1);
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        return std::nullopt;
    }
    if (got <= 0) {
        std::fprintf(stderr, "%s never reported its first exercise on the screen\n", program.c_str());
        return std::nullopt;
    }
    const long long reported = std::atoll(line);
    return Run{(reported - nanoseconds(start)) / 1e6, milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
               usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value a quarter of the way up: on a machine busy with other work, the runs it disturbed
// move the median, far less this.
double lowerQuartile(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 4];
}

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

struct Series {
    std::vector<double> time;
    std::vector<double> cpu;
    std::vector<double> peak;
};

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> programs;
    int runs = 31;
    int settleMs = 500;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
            settleMs = std::max(0, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() < 3) {
        std::fprintf(stderr, "usage: %s <hook library> <bare program> <program>... [--runs N] [--settle MS]\n", argv[0]);
        return 2;
    }
    const std::string hook = programs.front();
    programs.erase(programs.begin());
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string platformName = platform && *platform ? std::string(platform).substr(0, std::string(platform).find(':'))
                                                           : std::string("offscreen");

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0)
            environment.emplace_back(*entry);
    environment.push_back("LD_PRELOAD=" + hook);
    environment.push_back("QUOBEL_BENCH_SETTLE_MS=" + std::to_string(settleMs));

    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    // One run of each first, unmeasured, so that all find the libraries in the page cache (and
    // a program that makes its files at its first start has made them).
    for (const std::string& program : programs)
        if (!runOnce(program, environment, childSignal))
            return 1;

    std::vector<Series> series(programs.size());
    const std::size_t n = programs.size();
    for (int i = 0; i < runs; ++i) {
        // Rotating which goes first evens out any drift of the machine's load.
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (i + k) % n;
            const std::optional<Run> run = runOnce(programs[which], environment, childSignal);
            if (!run)
                return 1;
            series[which].time.push_back(run->firstExerciseMs);
            series[which].cpu.push_back(run->cpuMs);
            series[which].peak.push_back(run->peakMiB);
        }
    }

    std::printf("start-up to the first exercise on the screen, %d runs each, platform %s, %d ms on after it\n", runs,
                platformName.c_str(), settleMs);
    std::printf("  %-22s %8s %8s %8s %8s %10s %12s\n", "", "median", "quartile", "min", "max", "CPU median", "peak MiB");
    for (std::size_t k = 0; k < n; ++k) {
        const Series& s = series[k];
        std::printf("  %-22s %8.1f %8.1f %8.1f %8.1f %10.1f %12.1f\n", k == 0 ? "bare Qt window" : baseName(programs[k]).c_str(),
                    median(s.time), lowerQuartile(s.time), minimum(s.time), *std::max_element(s.time.begin(), s.time.end()),
                    median(s.cpu), median(s.peak));
    }
    const Series& bare = series[0];
    for (std::size_t k = 1; k < n; ++k) {
        const Series& s = series[k];
        const double timeRatio = median(s.time) / median(bare.time);
        // The fastest runs are the ones least disturbed by anything else on the machine.
        const double fastestRatio = minimum(s.time) / minimum(bare.time);
        const double memoryRatio = median(s.peak) / median(bare.peak);
        const bool met = timeRatio <= kTimeGoal && memoryRatio <= kMemoryGoal;
        std::printf("RESULT startup %s %s: %.1f ms against %.1f ms, ratio %.2f (fastest runs %.2f); peak memory "
                    "%.1f MiB against %.1f MiB, ratio %.2f%s\n",
                    platformName.c_str(), baseName(programs[k]).c_str(), median(s.time), median(bare.time), timeRatio,
                    fastestRatio, median(s.peak), median(bare.peak), memoryRatio,
                    met ? "" : " (goal: at most 1.1 and 1.2)");
    }
    return 0;
}
