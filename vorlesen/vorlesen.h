#pragma once
// Reading aloud, "Vorlesen": beside the trainer, switched on and off with a toolbar button and
// a key, off until the user switches it on and then remembered for the user. While it is on,
// the program says in German, as the screen-reader lines say it, each new exercise, each
// piece going into or out of the hand with the hand total, the learning aid's counting-up
// steps and diagnosis, and every verdict of a check with the keys that answer its box, with
// the amounts and counts in words. A new utterance cuts short one of its own that is still
// being said. While a screen reader follows the program, reading aloud keeps quiet (the
// screen reader says all of it already) and tells so once, through the screen reader. The
// key is always answered in words.
// It hears the trainer through its interface only (the check's outcome and the lines the
// program announces) and can be left out of the build.

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QToolButton>

class QAction;

namespace quobel {

class ScreenReaderProbe;
class TrainerHost;
class SpeechOutput;

class Vorlesen : public QObject {
    Q_OBJECT

public:
    // Makes the speech output when reading aloud is switched on (again after a failure).
    using SpeechFactory = std::function<std::unique_ptr<SpeechOutput>()>;

    Vorlesen(TrainerHost& host, SpeechFactory makeSpeech, std::unique_ptr<ScreenReaderProbe> probe);
    ~Vorlesen() override;

    QAction* action() const { return action_; }
    // The speech output once reading aloud was switched on (it stays while off), else nullptr.
    SpeechOutput* speech() const { return speech_.get(); }
    QToolButton* button() const { return button_; }
    bool isOn() const;
    void setOn(bool on);

    // The key, as the help and the tooltip name it.
    static QString keyText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Something was handed to the speech output, as it was handed.
    void spoken(const QString& text);

private:
    void switched(bool on);
    void answerKey(bool on);
    bool screenReaderSpeaks();
    void speak(const QString& line);
    void sayOwn(const QString& line);
    void speechFailed(const QString& reason);
    void showState();
    void focusChanged(QWidget* old, QWidget* now);

    TrainerHost& host_;
    SpeechFactory makeSpeech_;
    std::unique_ptr<ScreenReaderProbe> probe_;
    std::unique_ptr<SpeechOutput> speech_;
    QAction* action_;
    // Both go with the main window, the button before the toolbar's last events.
    QPointer<QToolButton> button_;
    QPointer<QWidget> toolBar_;
    // Whether the screen reader has been told that reading aloud keeps quiet beside it.
    bool quietTold_ = false;
};

// Reading aloud with Qt's speech-dispatcher engine and the desktop's accessibility bus.
Vorlesen& attachVorlesen(TrainerHost& host);

} // namespace quobel
