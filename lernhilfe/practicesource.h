#pragma once
// The trainer's next exercise while a practice mode is on, chosen from the learner's record
// that the aid keeps in memory: nothing here reads the store, so the trainer never waits for it.
// With no mode on it answers none, and the trainer's own generator makes the exercise as always.

#include <optional>
#include <vector>

#include "app/trainerhost.h"
#include "lernhilfe/adaptivepractice.h"

namespace quobel {

class PracticeSource : public ExerciseSource {
public:
    explicit PracticeSource(std::uint32_t seed) : chooser_(seed) {}

    std::optional<Exercise> nextExercise(int level, int bound) override;

    void setModes(PracticeModes modes) { modes_ = modes; }
    PracticeModes modes() const { return modes_; }
    // The learner's checks, oldest first; the latest kLookBack exercises of them count.
    void setRecord(const std::vector<CheckRecord>& record) { standing_ = standingOf(record); }
    const LearnerStanding& standing() const { return standing_; }

    // The exercise this source made last, with its kinds and what the customer promised by
    // rounding up; nothing before the first and after the trainer's own generator made one.
    const std::optional<PracticeExercise>& last() const { return last_; }
    // The modes it was made with.
    PracticeModes lastModes() const { return lastModes_; }
    // Counts the exercises made, so that the aid can tell whether the one on the screen is its.
    int made() const { return made_; }

private:
    PracticeChooser chooser_;
    PracticeModes modes_;
    LearnerStanding standing_;
    std::optional<PracticeExercise> last_;
    PracticeModes lastModes_;
    int made_ = 0;
};

} // namespace quobel
