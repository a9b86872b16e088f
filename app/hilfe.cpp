// The maximised view with the help panel, and the help button.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "platform/platform.h"

#include <QTextEdit>

void TMainForm::FormResize()
{
    if (!quobel::platform().isZoomed(this)) {
        RichEdit1->hide();
        LogoImage->hide();
        return;
    }
    // TODO(help): panel, logo, help file and statistics line.
}

void TMainForm::HilfeBtnClick()
{
    // TODO(help)
}
