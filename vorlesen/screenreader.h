#pragma once
// Whether a screen reader follows the program: it already says what the trainer shows, so
// reading aloud keeps quiet then and nothing is heard twice. Behind our own small interface,
// so that tests can stand in an answer.

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>

namespace quobel {

class ScreenReaderProbe {
public:
    virtual ~ScreenReaderProbe() = default;
    virtual bool screenReaderRunning() = 0;
};

// Asks the desktop's accessibility bus: its screen-reader status, the listeners registered
// for focus changes and the programs behind them (screenreaderrule.h decides). The user can
// name further screen readers by their program's name in the setting Vorlesen/Bildschirmleser.
// No bus, no registry or no answer within a short time: no screen reader. The answer is kept
// for a few seconds.
class AtSpiScreenReaderProbe : public ScreenReaderProbe {
public:
    // `namedReaders`: the programs besides Orca that the user's setting counts as screen
    // readers, read at every question so that a changed setting counts at once.
    explicit AtSpiScreenReaderProbe(std::function<QStringList()> namedReaders) : namedReaders_(std::move(namedReaders)) {}
    bool screenReaderRunning() override;

private:
    bool ask();

    bool answer_ = false;
    long long askedAtMs_ = -1;
    // The program behind each listener's bus name, which stays the same while it is connected.
    QHash<QString, QString> programs_;
    std::function<QStringList()> namedReaders_;
};

} // namespace quobel
