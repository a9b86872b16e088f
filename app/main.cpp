// Starts the trainer: the main window, then the hidden settings dialog, then the event loop.

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/translations.h"
#include "assets/pictures.h"
#ifdef QUOBEL_WITH_VORLESEN
#include "vorlesen/vorlesen.h"
#endif

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quobel"));
    quobel::installQtTranslations();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(quobel::loadPicture(QStringLiteral("icon.ico")).image)));

    TMainForm mainForm;
    TEinstellForm einstellForm(&mainForm);
#ifdef QUOBEL_WITH_VORLESEN
    quobel::attachVorlesen(mainForm);
#endif
    mainForm.show();
    return QApplication::exec();
}
