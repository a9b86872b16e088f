/*
 * Builds the trainer's commands as one table at first use and hands out references into it. Six
 * rows are written out, one row for each entry of Geldstuecke follows, and taking out the last
 * piece closes the table. commandOf finds a row by id and piece row, makeAction turns a row into a
 * QAction, and describedWithKey joins its description to the key in keyText's German wording.
 */
#include "app/commands.h"
#include "app/config.h"
#include "components/accessibility.h"
#include "components/qtext.h"
#include "money/denominations.h"
#include "money/keyboardplay.h"

#include <QAction>
#include <QUrl>

namespace quobel {

namespace {

// Qt numbers Key_0 to Key_9 consecutively, so adding the digit gives the key: Strg with digit 1
// becomes Ctrl+1. The digit must be 0 to 9, and a modifier other than Strg counts as Alt.
QKeySequence sequenceOf(PieceKey key)
{
    const Qt::Modifier modifier = key.modifier == KeyModifier::Strg ? Qt::CTRL : Qt::ALT;
    return QKeySequence(modifier | static_cast<Qt::Key>(Qt::Key_0 + key.digit));
}

std::vector<Command> makeTable()
{
    // The texts name just the host of the address, without scheme or path.
    const QString domain = QUrl(QString::fromUtf8(kWebAddress)).host();
    std::vector<Command> table{
        // Pressed with Enter: the button has the focus after every new exercise.
        {CommandId::GeldGeben, 0, QStringLiteral("GeldGebenAktion"), QStringLiteral("Geld dem Kunden geben"),
         QKeySequence(), QStringLiteral("Prüft, ob das Geld in der Kassierer-Hand das richtige Rückgeld ist")},
        {CommandId::NeueUebung, 0, QStringLiteral("NeueUebungAktion"), QStringLiteral("Neue Übung"),
         QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Beginnt eine neue Übung und leert die Kassierer-Hand")},
        {CommandId::Einstellung, 0, QStringLiteral("EinstellungAktion"), QStringLiteral("Einstellung"),
         QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("Öffnet die Einstellung des Levels")},
        {CommandId::Hilfe, 0, QStringLiteral("HilfeAktion"), QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1),
         QStringLiteral("Zeigt die Hilfe neben dem maximierten Trainer, als PDF-Datei oder in einem eigenen "
                        "Fenster")},
        // Ending the program at once, with no question, and leaving it for a web browser are
        // left to the buttons: a key would be pressed by mistake.
        {CommandId::Beenden, 0, QStringLiteral("BeendenAktion"), QStringLiteral("Beenden"), QKeySequence(),
         QStringLiteral("Beendet das Programm")},
        {CommandId::Webseite, 0, QStringLiteral("WebseiteAktion"), QStringLiteral("Webseite ") + domain,
         QKeySequence(), QStringLiteral("Zur Webseite von ") + domain + QStringLiteral(" gehen")},
    };
    // The loop index is stored as the command's row, so commandOf(CommandId::Stueck, i) describes
    // Geldstuecke[i].
    for (std::size_t row = 0; row < Geldstuecke.size(); ++row) {
        const QString name = pieceName(Geldstuecke[row]);
        table.push_back({CommandId::Stueck, row, QStringLiteral("StueckAktion") + toQString(Geldstuecke[row].Kennung),
                         name, sequenceOf(pieceKey(row)),
                         QStringLiteral("Legt eine ") + name + QStringLiteral(" in die Kassierer-Hand"),
                         Qt::ApplicationShortcut});
    }
    table.push_back({CommandId::LetztesHeraus, 0, QStringLiteral("LetztesHerausAktion"),
                     QStringLiteral("Letztes Stück heraus"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                     QStringLiteral("Nimmt das zuletzt hineingelegte Stück wieder aus der Kassierer-Hand"),
                     Qt::ApplicationShortcut});
    return table;
}

} // namespace

const std::vector<Command>& trainerCommands()
{
    // Made once and const from then on, so references to its rows stay valid until the program
    // ends.
    static const std::vector<Command> table = makeTable();
    return table;
}

const Command& commandOf(CommandId id, std::size_t row)
{
    for (const Command& command : trainerCommands())
        if (command.id == id && command.row == row)
            return command;
    // An id and row that are not in the table are a programming error. qFatal ends the program and
    // does not return, so no value is needed here.
    qFatal("no such command");
}

QString keyText(const QKeySequence& key)
{
    // PortableText gives English key names under every system language, which the replacements
    // below rely on. "Ctrl+-" first becomes "Ctrl+Minus", then "Strg+Minus".
    QString text = key.toString(QKeySequence::PortableText);
    if (text.endsWith(QLatin1String("+-")))
        text.replace(text.size() - 1, 1, QStringLiteral("Minus"));
    text.replace(QLatin1String("Ctrl+"), QLatin1String("Strg+"));
    text.replace(QLatin1String("Shift+"), QLatin1String("Umschalt+"));
    text.replace(QLatin1String("Return"), QLatin1String("Eingabe"));
    return text;
}

QString describedWithKey(const Command& command)
{
    if (command.key.isEmpty())
        return command.description;
    return command.description + QStringLiteral("; Taste ") + keyText(command.key);
}

QAction* makeAction(QObject* owner, const Command& command)
{
    auto* action = new QAction(command.text, owner);
    action->setObjectName(command.name);
    // An empty sequence sets no shortcut, so commands left to their buttons get no key.
    action->setShortcut(command.key);
    action->setShortcutContext(command.context);
    // A key held down does its command once, not a row of times.
    action->setAutoRepeat(false);
    action->setStatusTip(command.description);
    return action;
}

} // namespace quobel
