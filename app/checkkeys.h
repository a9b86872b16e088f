#pragma once
// The keys that press the check ("Geld dem Kunden geben") and answer the boxes it shows:
// Return, keypad Enter and Space. Held down, a key repeats; a learner who holds it means
// one check and no answer, so a repeat never presses the check again, and a box never takes
// the key that was down when it came up (its repeats, its release) as its answer.

class TMainForm;

namespace quobel {

// Watches the keys of the check button and of the message boxes over the trainer's window.
void keepCheckKeysToOnePress(TMainForm& form);

} // namespace quobel
