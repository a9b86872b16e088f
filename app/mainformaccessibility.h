#pragma once
// What a screen reader is told of the trainer's window.

class TMainForm;

namespace quobel {

// German names and descriptions of every control, set once the controls exist; the labels that
// show amounts keep their names in step with their captions from then on.
void describeTrainerControls(TMainForm& form);

} // namespace quobel
