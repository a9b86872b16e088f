// Pictures in the hand: dragging, pull-back corrections and removal.

#include "app/quobelp.h"
#include "app/trainerstate.h"

void TMainForm::myTestDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::myTestMove(ImageControl*, Qt::KeyboardModifiers, int, int) {}
void TMainForm::myTestUp(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::myTestClick(ImageControl*) {}
void TMainForm::BildGreifen(ImageControl*) {}
void TMainForm::BildZiehen(ImageControl*) {}
