// What a screen reader is told of the trainer's window: names, descriptions and roles of its
// controls.

#include "app/quobelp.h"
#include "app/commands.h"
#include "components/accessibility.h"
#include "money/denominations.h"

#include <QFrame>
#include <QPlainTextEdit>

// The labels that show amounts name them together with their caption, which setCaption keeps
// in step from then on.
void TMainForm::describeControls()
{
    using quobel::describe;
    // A frame, as a screen reader expects of a main window, named by its title and with no
    // description: both are read at every return to the window, after each message box, and
    // the title already says what the program is for (F1 is named by the help button).
    quobel::setAccessibleRole(this, QAccessible::Window);

    BetragInHandLabel->setAccessiblePrefix(Label2->caption());
    BetragInHandLabel->setAccessibleDescription(QStringLiteral("Summe des Geldes in deiner Kassierer-Hand"));
    RechnungsbetragLabel->setAccessiblePrefix(Label3->caption());
    RechnungsbetragLabel->setAccessibleDescription(QStringLiteral("Betrag, den der Kunde zahlen muss"));
    KundeGibtBetragLabel->setAccessiblePrefix(Label4->caption());
    KundeGibtBetragLabel->setAccessibleDescription(
        QStringLiteral("Geld, das der Kunde dir gibt; lege das Rückgeld in die Kassierer-Hand"));
    Label2->setAccessibleDescription(QStringLiteral("Beschriftung der Summe in der Kassierer-Hand"));
    Label3->setAccessibleDescription(QStringLiteral("Beschriftung des Betrags, den der Kunde zahlen muss"));
    Label4->setAccessibleDescription(QStringLiteral("Beschriftung des Geldes, das der Kunde dir gibt"));
    Label5->setAccessiblePrefix(QStringLiteral("Zahlweise der Übung:"));
    Label5->setAccessibleDescription(QStringLiteral("Interne Angabe, wird nie angezeigt"));

    describe(Trennung1, QStringLiteral("Trennlinie"), QStringLiteral("Trennt die Beträge von der Geldablage"));
    describe(Image1, QStringLiteral("Trennlinie"), QStringLiteral("Trennt die Geldablage von der Kassierer-Hand"));
    for (ImageControl* picture : trayPictures())
        if (const auto row = quobel::rowOfTrayPicture(picture->objectName().toStdString()))
            quobel::describeTrayPiece(picture, quobel::Geldstuecke[*row]);
    describe(Hand, QStringLiteral("Kassierer-Hand"),
             QStringLiteral("Lege hier das Rückgeld hinein: Geld aus der Geldablage hierher ziehen oder mit den "
                            "Tasten Strg+1 bis Strg+8 (Münzen) und Alt+1 bis Alt+7 (Scheine) hineinlegen; "
                            "Strg+Minus nimmt das zuletzt hineingelegte Stück wieder heraus"));
    quobel::describeCarriedPiece(Geldschieber, nullptr);
    describe(LogoImage, QStringLiteral("Logo"), QStringLiteral("Logo des Herstellers"));

    quobel::setAccessibleRole(ToolBar1, QAccessible::ToolBar);
    describe(ToolBar1, QStringLiteral("Befehle"),
             QStringLiteral("Beenden, Neue Übung, Einstellung, Internetseite und Hilfe"));
    for (QFrame* separator : {ToolButton1, ToolButton2, ToolButton3, ToolButton4, ToolButton5}) {
        quobel::setAccessibleRole(separator, QAccessible::Separator);
        describe(separator, QStringLiteral("Trenner"), QStringLiteral("Trennt die Befehle der Werkzeugleiste"));
    }
    // The buttons are named and described as their commands, with their keys.
    using quobel::CommandId;
    const auto describeCommand = [](QWidget* button, CommandId id) {
        const quobel::Command& command = quobel::commandOf(id);
        describe(button, command.text, quobel::describedWithKey(command));
    };
    describeCommand(BeendenBtn, CommandId::Beenden);
    describeCommand(NeuBitBtn, CommandId::NeueUebung);
    describeCommand(BitBtn1, CommandId::Einstellung);
    describeCommand(zuTrivokBtn, CommandId::Webseite);
    describeCommand(HilfeBtn, CommandId::Hilfe);
    describeCommand(PruefenBtn, CommandId::GeldGeben);

    describe(Memo1, QStringLiteral("Statistik"), QStringLiteral("Zahl der Übungen und der Fehler"));
    describe(RichEdit1, QStringLiteral("Hilfe"),
             QStringLiteral("Hilfetext, neben dem Trainer gezeigt, solange das Fenster maximiert ist"));
}

TMainForm::ShownAmount TMainForm::shownInHand() const
{
    return {Label2->caption(), BetragInHandLabel->caption()};
}

TMainForm::ShownAmount TMainForm::shownDue() const
{
    return {Label3->caption(), RechnungsbetragLabel->caption()};
}

TMainForm::ShownAmount TMainForm::shownGiven() const
{
    return {Label4->caption(), KundeGibtBetragLabel->caption()};
}

QString TMainForm::statisticsLine() const
{
    return Memo1->toPlainText();
}

const QWidget* TMainForm::checkButton() const
{
    return PruefenBtn;
}
