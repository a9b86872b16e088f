#pragma once
// The trainer's commands in one place: each with its text, its key and what it does. The
// window makes a QAction of each; the buttons' descriptions for a screen reader, the tray
// pictures' tooltips and the help's list of keys are read from here (the help by a test that
// holds it to this table).

#include <QKeySequence>
#include <QString>

#include <cstddef>
#include <vector>

class QAction;
class QObject;

namespace quobel {

enum class CommandId {
    Beenden,
    NeueUebung,
    Einstellung,
    Webseite,
    Hilfe,
    GeldGeben,
    Stueck,          // one per row of the denomination table
    LetztesHeraus,
};

struct Command {
    CommandId id;
    std::size_t row = 0;  // the piece's row, for CommandId::Stueck
    QString name;         // the action's object name
    QString text;         // as the help names it
    QKeySequence key;     // none for a command that is only pressed as a button
    QString description;  // what it does, without the key
    // Keys of the pieces work in every window of the program; the others in the trainer's.
    Qt::ShortcutContext context = Qt::WindowShortcut;
};

// Every command of the trainer, in the order the help lists them.
const std::vector<Command>& trainerCommands();
const Command& commandOf(CommandId id, std::size_t row = 0);

// A key as a German keyboard labels it: "F1", "Strg+1", "Alt+7", "Strg+Minus",
// "Umschalt+F2", "Strg+Eingabe".
QString keyText(const QKeySequence& key);

// The description with the key, as a screen reader reads it: "…; Taste F1".
QString describedWithKey(const Command& command);

// An action of `owner` made from the command: text, key (not repeated while held), the
// description as its status tip and its name. Not yet connected to anything.
QAction* makeAction(QObject* owner, const Command& command);

} // namespace quobel
