#include "components/announcer.h"
#include "components/accessibility.h"
#include "exercise/amountwords.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace quobel {

namespace {

constexpr int kLatestMs = 1000;

// The program's keyboard is somewhere a screen reader has already presented.
bool keyboardSettled()
{
    const QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() && !QApplication::activeModalWidget();
}

} // namespace

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("Ansage"));
    setAccessibleRole(this, QAccessible::StatusBar);
    describe(this, QStringLiteral("Ansagen"), QStringLiteral("Was sich eben geändert hat, für einen Bildschirmleser"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);

    notice_ = new QWidget(this);
    notice_->setObjectName(QStringLiteral("AnsageMeldung"));
    // No name and no description of its own: Orca says a notification's name before its
    // label, and the label alone is what is to be heard.
    setAccessibleRole(notice_, QAccessible::Notification);
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_->setGeometry(0, 0, 1, 1);
    line_ = new QLabel(notice_);
    line_->setObjectName(QStringLiteral("AnsageText"));
    line_->setTextFormat(Qt::PlainText);
    line_->setGeometry(0, 0, 1, 1);
    notice_->hide();
    lower();

    soon_ = new QTimer(this);
    soon_->setSingleShot(true);
    soon_->setInterval(0);
    connect(soon_, &QTimer::timeout, this, [this] {
        if (keyboardSettled())
            sayPending();
        else if (!latest_->isActive())
            latest_->start();
    });
    latest_ = new QTimer(this);
    latest_->setSingleShot(true);
    latest_->setInterval(kLatestMs);
    connect(latest_, &QTimer::timeout, this, &Announcer::sayPending);
    // Queued, so that the screen reader has heard of the window and its focused control first.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window && !(pending_.isEmpty() && pendingAfter_.empty()))
            soon_->start();
    });
}

void Announcer::announce(const QString& text)
{
    if (text.isEmpty())
        return;
    pending_ = pending_.isEmpty() ? text : pending_ + QLatin1Char(' ') + text;
    soon_->start();
}

void Announcer::announceAfter(QObject* owner, std::function<QString()> line)
{
    pendingAfter_.emplace_back(owner, std::move(line));
    soon_->start();
}

void Announcer::echo(const QString& text)
{
    if (!text.isEmpty())
        emit said(text);
}

void Announcer::sayNow()
{
    sayPending();
}

void Announcer::sayPending()
{
    soon_->stop();
    latest_->stop();
    for (const auto& [owner, make] : std::exchange(pendingAfter_, {})) {
        const QString after = owner ? make() : QString();
        if (after.isEmpty())
            continue;
        // A sentence of its own, though what came before ends without a full stop ("In deiner
        // Kassierer-Hand liegen: 3 Cent").
        if (!pending_.isEmpty() && !QStringLiteral(".!?:").contains(pending_.back()))
            pending_ += QLatin1Char('.');
        pending_ = pending_.isEmpty() ? after : pending_ + QLatin1Char(' ') + after;
    }
    if (pending_.isEmpty())
        return;
    // Each line is a notification that appears anew: a screen reader presents a notification
    // when it is shown.
    // Amounts as a cashier says them ("41 Cent", not "null Komma vier eins Euro"); the
    // listeners get the line as the program writes it and say it in their own way.
    const QString line = std::exchange(pending_, QString());
    notice_->hide();
    line_->setText(QString::fromStdString(screenReaderText(line.toStdString())));
    notice_->show();
    emit said(line);
    // What a listener adds as it hears the line belongs to it: a second notification at once
    // would take the place of this one before the screen reader has read it.
    if (!pending_.isEmpty()) {
        soon_->stop();
        const QString added = std::exchange(pending_, QString());
        line_->setText(line_->text() + QLatin1Char(' ') + QString::fromStdString(screenReaderText(added.toStdString())));
        emit said(added);
    }
}

QString Announcer::lastAnnouncement() const
{
    return line_->text();
}

} // namespace quobel
