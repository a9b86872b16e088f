#pragma once
// Whether a screen reader follows the program: it already says what the trainer shows, so
// reading aloud keeps quiet then and nothing is heard twice. Behind our own small interface,
// so that tests can stand in an answer.

namespace quobel {

class ScreenReaderProbe {
public:
    virtual ~ScreenReaderProbe() = default;
    virtual bool screenReaderRunning() = 0;
};

// Asks the desktop's accessibility bus whether an assistive technology listens for focus
// changes, as a screen reader does (Orca, for one, sets no flag of its own). No bus, no
// registry or no answer within a short time: no screen reader. The answer is kept for a few
// seconds.
class AtSpiScreenReaderProbe : public ScreenReaderProbe {
public:
    bool screenReaderRunning() override;

private:
    bool ask();

    bool answer_ = false;
    long long askedAtMs_ = -1;
};

} // namespace quobel
