#pragma once
// Reading aloud through Qt's TextToSpeech and its speech-dispatcher engine, in German. The
// engine lives in a thread of its own: speech-dispatcher answers a client only when it gets to
// it, and a server without a working sound device never does, which must not stop the window.

#include "vorlesen/speech.h"

#include <memory>

class QThread;

namespace quobel {

class SpeechWorker;
struct SpeechQueue;

class QtSpeechOutput : public SpeechOutput {
    Q_OBJECT

public:
    // Connects to the engine in the background; failed() follows where it cannot speak.
    explicit QtSpeechOutput(QObject* parent = nullptr);
    ~QtSpeechOutput() override;

    void say(const QString& text) override;
    void stop() override;

private:
    std::shared_ptr<SpeechQueue> queue_;
    QThread* thread_;
    SpeechWorker* worker_;
};

} // namespace quobel
