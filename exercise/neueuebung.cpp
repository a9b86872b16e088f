// The "Neue Übung" command, the settings command and the exercise generator in the window.

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"

void TMainForm::NeuBitBtnClick()
{
    // TODO(flow)
}

void TMainForm::BitBtn1Click()
{
    // TODO(flow)
}

void TMainForm::ErzeugeUebung()
{
    // TODO(generator)
}
