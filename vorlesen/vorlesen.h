#pragma once
// Reading aloud, "Vorlesen": beside the trainer, switched on and off with a toolbar button and
// a key, off until the user switches it on and then remembered for the user. While it is on,
// the program says in German, as the screen-reader lines say it, each new exercise, each
// piece going into or out of the hand with the hand total, the learning aid's counting-up
// steps and diagnosis, and every verdict of a check, with the amounts in words. A new
// utterance cuts short one that is still being said. While a screen reader follows the
// program, reading aloud keeps quiet: the screen reader says all of it already.
// It hears the trainer through its interface only (the check's outcome and the lines the
// program announces) and can be left out of the build.

#include <functional>
#include <memory>

#include <QObject>

class QAction;
class QPushButton;
class TMainForm;

namespace quobel {

class ScreenReaderProbe;
class SpeechOutput;

class Vorlesen : public QObject {
    Q_OBJECT

public:
    // Makes the speech output when reading aloud is switched on (again after a failure).
    using SpeechFactory = std::function<std::unique_ptr<SpeechOutput>()>;

    Vorlesen(TMainForm& form, SpeechFactory makeSpeech, std::unique_ptr<ScreenReaderProbe> probe);
    ~Vorlesen() override;

    // The addition attached to this main window, or nullptr.
    static Vorlesen* of(const TMainForm& form);

    QAction* action() const { return action_; }
    // The speech output while reading aloud is on, else nullptr.
    SpeechOutput* speech() const { return speech_.get(); }
    QPushButton* button() const { return button_; }
    bool isOn() const;
    void setOn(bool on);

    // The key, as the help and the tooltip name it.
    static QString keyText();

signals:
    // Something was handed to the speech output, as it was handed.
    void spoken(const QString& text);

private:
    void switched(bool on);
    void speak(const QString& line);
    void speechFailed(const QString& reason);

    TMainForm& form_;
    SpeechFactory makeSpeech_;
    std::unique_ptr<ScreenReaderProbe> probe_;
    std::unique_ptr<SpeechOutput> speech_;
    QAction* action_;
    QPushButton* button_;
};

// Reading aloud with Qt's speech-dispatcher engine and the desktop's accessibility bus.
void attachVorlesen(TMainForm& form);

} // namespace quobel
