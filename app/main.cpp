// Starts the trainer: the main window, then the hidden settings dialog, the learning aid
// where it is built, then the event loop.

#include "app/einstellp.h"
#include "app/fonts.h"
#include "app/programnames.h"
#include "app/quobelp.h"
#include "app/translations.h"
#include "assets/pictures.h"
#ifdef QUOBEL_WITH_VORLESEN
#include "vorlesen/vorlesen.h"
#endif
#ifdef QUOBEL_WITH_LERNHILFE
#include "lernhilfe/learningaid.h"
#include "lernhilfe/keyring.h"
#endif

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char* argv[])
{
    // The two longest waits of the start run on worker threads while the application object
    // and the window are made: the font configuration, and decoding the pictures.
    quobel::readFontConfigurationAhead();
    quobel::decodePicturesAhead();
    QApplication app(argc, argv);
    quobel::setProgramNames();
    quobel::installQtTranslations();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(quobel::loadPicture(QStringLiteral("icon.ico")).image)));

    TMainForm mainForm;
    TEinstellForm einstellForm(&mainForm);
#ifdef QUOBEL_WITH_VORLESEN
    quobel::attachVorlesen(mainForm);
#endif
#ifdef QUOBEL_WITH_LERNHILFE
    // The one place where the learning aid is attached; the trainer knows nothing of it.
    // The window comes up at once: the server's password is read from the keyring in the background.
    quobel::attachLernhilfe(mainForm, quobel::storeLocationAtStart(quobel::desktopKeyring()),
                            quobel::configuredJournalFile());
#endif
    mainForm.show();
    return QApplication::exec();
}
