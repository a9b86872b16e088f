// What a screen reader is told of the trainer's window: names, descriptions and roles of its
// controls.

#include "app/mainformaccessibility.h"
#include "app/commands.h"
#include "app/quobelp.h"
#include "components/accessibility.h"
#include "money/denominations.h"

#include <QFrame>

namespace quobel {

// German names and descriptions for a screen reader. The labels that show amounts name them
// together with their caption, which setCaption keeps in step from then on.
void describeTrainerControls(TMainForm& f)
{
    using quobel::describe;
    // A frame, as a screen reader expects of a main window, named by its title and with no
    // description: both are read at every return to the window, after each message box, and
    // the title already says what the program is for (F1 is named by the help button).
    quobel::setAccessibleRole(&f, QAccessible::Window);

    f.BetragInHandLabel->setAccessiblePrefix(f.Label2->caption());
    f.BetragInHandLabel->setAccessibleDescription(QStringLiteral("Summe des Geldes in deiner Kassierer-Hand"));
    f.RechnungsbetragLabel->setAccessiblePrefix(f.Label3->caption());
    f.RechnungsbetragLabel->setAccessibleDescription(QStringLiteral("Betrag, den der Kunde zahlen muss"));
    f.KundeGibtBetragLabel->setAccessiblePrefix(f.Label4->caption());
    f.KundeGibtBetragLabel->setAccessibleDescription(
        QStringLiteral("Geld, das der Kunde dir gibt; lege das Rückgeld in die Kassierer-Hand"));
    f.Label2->setAccessibleDescription(QStringLiteral("Beschriftung der Summe in der Kassierer-Hand"));
    f.Label3->setAccessibleDescription(QStringLiteral("Beschriftung des Betrags, den der Kunde zahlen muss"));
    f.Label4->setAccessibleDescription(QStringLiteral("Beschriftung des Geldes, das der Kunde dir gibt"));
    f.Label5->setAccessiblePrefix(QStringLiteral("Zahlweise der Übung:"));
    f.Label5->setAccessibleDescription(QStringLiteral("Interne Angabe, wird nie angezeigt"));

    describe(f.Trennung1, QStringLiteral("Trennlinie"), QStringLiteral("Trennt die Beträge von der Geldablage"));
    describe(f.Image1, QStringLiteral("Trennlinie"), QStringLiteral("Trennt die Geldablage von der Kassierer-Hand"));
    for (ImageControl* picture : f.trayPictures())
        if (const auto row = quobel::rowOfTrayPicture(picture->objectName().toStdString()))
            quobel::describeTrayPiece(picture, quobel::Geldstuecke[*row]);
    describe(f.Hand, QStringLiteral("Kassierer-Hand"),
             QStringLiteral("Lege hier das Rückgeld hinein: Geld aus der Geldablage hierher ziehen oder mit den "
                            "Tasten Strg+1 bis Strg+8 (Münzen) und Alt+1 bis Alt+7 (Scheine) hineinlegen; "
                            "Strg+Minus nimmt das zuletzt hineingelegte Stück wieder heraus"));
    quobel::describeCarriedPiece(f.Geldschieber, nullptr);
    describe(f.LogoImage, QStringLiteral("Logo"), QStringLiteral("Logo des Herstellers"));

    quobel::setAccessibleRole(f.ToolBar1, QAccessible::ToolBar);
    describe(f.ToolBar1, QStringLiteral("Befehle"),
             QStringLiteral("Beenden, Neue Übung, Einstellung, Internetseite und Hilfe"));
    for (QFrame* separator : {f.ToolButton1, f.ToolButton2, f.ToolButton3, f.ToolButton4, f.ToolButton5}) {
        quobel::setAccessibleRole(separator, QAccessible::Separator);
        describe(separator, QStringLiteral("Trenner"), QStringLiteral("Trennt die Befehle der Werkzeugleiste"));
    }
    // The buttons are named and described as their commands, with their keys.
    using quobel::CommandId;
    const auto describeCommand = [](QWidget* button, CommandId id) {
        const quobel::Command& command = quobel::commandOf(id);
        describe(button, command.text, quobel::describedWithKey(command));
    };
    describeCommand(f.BeendenBtn, CommandId::Beenden);
    describeCommand(f.NeuBitBtn, CommandId::NeueUebung);
    describeCommand(f.BitBtn1, CommandId::Einstellung);
    describeCommand(f.zuTrivokBtn, CommandId::Webseite);
    describeCommand(f.HilfeBtn, CommandId::Hilfe);
    describeCommand(f.PruefenBtn, CommandId::GeldGeben);

    describe(f.Memo1, QStringLiteral("Statistik"), QStringLiteral("Zahl der Übungen und der Fehler"));
    describe(f.RichEdit1, QStringLiteral("Hilfe"),
             QStringLiteral("Hilfetext, neben dem Trainer gezeigt, solange das Fenster maximiert ist"));
}

} // namespace quobel
