#pragma once
// Practice that follows the learner: how the learner stands in each kind of exercise, read
// from the record of checks, and the next exercise, chosen more often from the kinds the
// learner gets wrong and less often from the kinds mastered, which still come back now and
// then. With no mode on, the trainer's own generator makes the exercise as always.

#include "exercise/generator.h"
#include "exercise/random.h"
#include "lernhilfe/exercisekinds.h"
#include "lernhilfe/roundup.h"
#include "lernhilfe/worksheet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quobel {

// Right answers in a row, with the fewest pieces, after which a kind counts as mastered.
inline constexpr int kMasteryStreak = 4;
// How far back the record is read, in exercises: what was practised long ago says little
// about today, and the choice stays quick however long the record grows.
inline constexpr int kLookBack = 1000;

struct KindStanding {
    int recentChecks = 0;    // checks of this kind among the latest exercises
    int recentMistakes = 0;  // the wrong ones among them
    // How much more often this kind went wrong lately than the exercises without it, once the
    // mistakes that a harder kind explains are set aside: 0 to 1.
    double mistakeLift = 0;
    int rightInARow = 0;     // since the latest mistake, counted up to a few beyond mastery
    int sinceLast = -1;      // exercises made since the latest of this kind; -1: not met
    bool mastered() const { return rightInARow >= kMasteryStreak; }
};

struct LearnerStanding {
    std::array<KindStanding, kExerciseKinds> kinds{};
    const KindStanding& of(ExerciseKind kind) const { return kinds[indexOf(kind)]; }
};

// The standing after the checks of the record, oldest first. A further check of an exercise
// already judged counts once, with its first verdict. Kinds overlap (most changes that cross
// a euro also take a 2-piece), so the kind whose mistakes stand out most is taken first, and
// the next one is judged on the exercises without it: a kind that merely often comes with a
// hard one does not count as hard itself.
LearnerStanding standingOf(const std::vector<CheckRecord>& record);

// How much more often exercises of this kind should come than in the plain stream: nothing
// for a kind that goes as well as the rest, more the more often it goes wrong where the rest
// goes right, a little for a mastered kind that has not come for a while (its spaced
// repetition, at growing intervals).
double needOf(const KindStanding& standing);

// The kind most in need of practice, if any needs it.
std::optional<ExerciseKind> focusOf(const LearnerStanding& standing);

// "Heute üben wir: Rückgeld über einen vollen Euro"; "" when nothing stands out.
std::string practisingText(const LearnerStanding& standing);
// "Das kannst du schon: Rückgeld mit Scheinen und Münzen und …"; "" before any is mastered.
std::string masteredText(const LearnerStanding& standing);

// The diagnosis of the latest mistakes of one kind, newest first, at most `count`: what was
// wrong and the smallest correction, as the learner was told.
std::vector<Diagnosis> latestMistakes(const std::vector<CheckRecord>& record, ExerciseKind kind, int count);

// The exercise for a learner who practises what is hard: several candidates made by the
// trainer's arithmetic at the level's bound from the given generator, one taken by weight, so
// that the kinds in need come more often and the rest, mastered ones included, less often. A
// learner for whom nothing stands out gets the plain stream, from one exercise's draws.
Exercise hardExercise(Random& random, int bound, const LearnerStanding& standing);

struct PracticeExercise {
    Exercise exercise;
    KindSet kinds;
    std::optional<RoundChange> rounded;  // the promise when the customer rounded up
};

// Makes the next exercise for the learning aid. Its own generator, seeded once, lets the
// modes choose without moving the trainer's: with no mode on the trainer's generator makes
// the exercise exactly as it always does; with a mode on the trainer's generator is left
// where it stands. The same seed, record and modes give the same exercises.
class PracticeChooser {
public:
    explicit PracticeChooser(std::uint32_t seed) : random_(seed) {}

    PracticeExercise next(Random& trainerRandom, int bound, const std::vector<CheckRecord>& record,
                          PracticeModes modes);
    // The same with the standing already read, for a caller that keeps it up to date.
    PracticeExercise next(Random& trainerRandom, int bound, const LearnerStanding& standing, PracticeModes modes);

    std::uint32_t state() const { return random_.state(); }

private:
    Random random_;
};

} // namespace quobel
