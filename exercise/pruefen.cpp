// Checking the change: "Geld dem Kunden geben".

#include "app/quobelp.h"
#include "app/trainerstate.h"

void TMainForm::PruefenBtnClick()
{
    // TODO(flow)
}
