#pragma once
// What a screen reader says while the trainer is played: each new exercise with its amounts
// (after a check with the new statistics line, and a new level when it changed), and each
// piece that goes into or out of the hand with the new hand total. The verdicts are the check's
// own message boxes, which screen readers read as alerts.

class TMainForm;

namespace quobel {

void announceTrainerEvents(TMainForm& form);

} // namespace quobel
