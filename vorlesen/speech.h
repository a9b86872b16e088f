#pragma once
// The speech engine as reading aloud uses it, behind our own small interface, so that tests
// can stand in a recorder for it.

#include <QObject>
#include <QString>

namespace quobel {

class SpeechOutput : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Says the text, cutting short whatever is still being said or waits to be said.
    virtual void say(const QString& text) = 0;
    // Says nothing more.
    virtual void stop() = 0;

signals:
    // The engine cannot speak: why, in a German sentence for the user. Emitted once; from
    // then on say() does nothing.
    void failed(const QString& reason);
    // The engine has begun to speak an utterance.
    void speakingStarted();
};

} // namespace quobel
