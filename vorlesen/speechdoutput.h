#pragma once
// Reading aloud through speech-dispatcher's own client library, in German. Its messages are
// the program's own: a new line cuts short only what this program still says, never a
// screen reader's or another program's speech (Qt's engine for speech-dispatcher stops
// everyone's). The connection lives in a thread of its own: speech-dispatcher answers a client
// only when it gets to it, and a server without a working sound device never does, which must
// not stop the window. Lines that come while it connects wait and are said in order.

#include "components/workerthread.h"
#include "vorlesen/speech.h"

#include <memory>

namespace quobel {

class SpeechdWorker;
struct SpeechdQueue;

class SpeechdOutput : public SpeechOutput {
    Q_OBJECT

public:
    // Connects to the server in the background; failed() follows where it cannot speak.
    explicit SpeechdOutput(QObject* parent = nullptr);
    ~SpeechdOutput() override;

    void say(const QString& text) override;
    void stop() override;

private:
    void hand();

    std::shared_ptr<SpeechdQueue> queue_;
    SpeechdWorker* worker_;
    // Ended with the usual deadline: a thread still held by the server is left to the end of
    // the process; its signals no longer reach this object, and the queue it shares stays
    // alive with it.
    std::unique_ptr<WorkerThread> thread_;
};

} // namespace quobel
