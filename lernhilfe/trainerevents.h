#pragma once
// The one way the trainer talks to the learning aid "Lernhilfe". The trainer attaches it once
// to its main window and then only tells it what happened; the aid reads the trainer's state
// itself and never changes it. Until the learner or the teacher opens the aid's window it
// keeps nothing but the record of checks.

class TMainForm;

namespace quobel {

enum class TrainerEvent {
    ExerciseStarted,  // the new amounts are shown and the hand is empty
    HandChanged,      // the hand total has just been written
    CheckMade,        // "Geld dem Kunden geben" was pressed; the hand still holds what is checked
};

// Binds F2 and the context menus of the hand and the two amounts to the aid's window.
void attachLernhilfe(TMainForm& form);

// Cheap and without effect on the trainer; does nothing for a window without the aid.
void notifyLernhilfe(TMainForm& form, TrainerEvent event);

} // namespace quobel
