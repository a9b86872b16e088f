// Choosing the next exercise for a learner who practises what is hard, with a record of
// 10,000 checks: the standing read from the record and the exercise chosen, as the learning
// aid does it after every check. Prints the median, the 99th percentile and the slowest.
//   bench_practice [choices to time, default 10000]

#include "exercise/levels.h"
#include "lernhilfe/adaptivepractice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRecordChecks = 10000;

// A learner's record: mostly right, often wrong over a full euro, now and then a further
// check of an exercise already judged; at every level in turn.
std::vector<quobel::CheckRecord> recordOfALearner()
{
    std::vector<quobel::CheckRecord> record;
    quobel::Random random(20270102u);
    quobel::Random answers(7u);
    for (int i = 0; i < kRecordChecks; ++i) {
        const quobel::Level& level = quobel::kLevels[static_cast<std::size_t>(i / 500 % 6)];
        const quobel::Exercise ex = quobel::generateExercise(random, level.bound);
        quobel::CheckRecord r;
        r.level = level.number;
        r.due = quobel::toCents(ex.Rechnungsbetrag);
        r.given = quobel::toCents(ex.KundeGibtBetrag);
        r.pieces = quobel::fewestPieces(r.given - r.due);
        const bool hard = quobel::kindsOf(r.due, r.given).has(quobel::ExerciseKind::CrossesEuro);
        if (answers.below(100) < (hard ? 70u : 10u)) {
            ++r.pieces.count[3];
            r.verdict = quobel::Verdict::TooMuch;
            r.difference = 10;
        }
        r.inHand = r.pieces.value();
        r.repeat = i % 37 == 36;
        record.push_back(r);
    }
    return record;
}

struct Figures {
    double median;
    double p99;
    double slowest;
};

template <typename Choose>
Figures timeChoices(int count, Choose choose)
{
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        choose();
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))]; };
    return {at(0.5), at(0.99), us.back()};
}

void print(const char* what, const Figures& f)
{
    std::printf("%-52s median %7.1f µs   99th percentile %7.1f µs   slowest %7.1f µs\n", what, f.median, f.p99,
                f.slowest);
}

} // namespace

int main(int argc, char* argv[])
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const std::vector<quobel::CheckRecord> record = recordOfALearner();
    quobel::Random trainer(1u);
    quobel::PracticeChooser chooser(2u);
    std::printf("Record of %d checks; %d choices timed.\n", kRecordChecks, count);

    for (const int levelNumber : {1, 6}) {
        const int bound = quobel::kLevels[static_cast<std::size_t>(levelNumber - 1)].bound;
        volatile double sink = 0;
        const std::string hard = "Ueben, was schwer ist, level " + std::to_string(levelNumber);
        print(hard.c_str(), timeChoices(count, [&] {
                  sink = sink + chooser.next(trainer, bound, record, quobel::PracticeModes{true, false}).exercise.KundeGibtBetrag;
              }));
        const std::string both = "both modes, level " + std::to_string(levelNumber);
        print(both.c_str(), timeChoices(count, [&] {
                  sink = sink + chooser.next(trainer, bound, record, quobel::PracticeModes{true, true}).exercise.KundeGibtBetrag;
              }));
        const std::string plain = "no mode (the trainer's generator), level " + std::to_string(levelNumber);
        print(plain.c_str(), timeChoices(count, [&] {
                  sink = sink + chooser.next(trainer, bound, record, quobel::PracticeModes{}).exercise.KundeGibtBetrag;
              }));
    }
    const quobel::LearnerStanding standing = quobel::standingOf(record);
    std::printf("%s\n", quobel::practisingText(standing).c_str());
    return 0;
}
