#include "lernhilfe/practicesource.h"

namespace quobel {

std::optional<Exercise> PracticeSource::nextExercise(int, int bound)
{
    if (!modes_.any()) {
        last_.reset();
        return std::nullopt;
    }
    // With a mode on the chooser draws from its own generator only and leaves the trainer's
    // where it stands; this one is never drawn from.
    Random untouched(0);
    last_ = chooser_.next(untouched, bound, standing_, modes_);
    lastModes_ = modes_;
    ++made_;
    return last_->exercise;
}

} // namespace quobel
