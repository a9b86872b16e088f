// Carrying a piece and dropping it into the hand.

#include "app/quobelp.h"
#include "app/trainerstate.h"

void TMainForm::GeldschieberMouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::GeldschieberMouseMove(ImageControl*, Qt::KeyboardModifiers, int, int) {}
void TMainForm::GeldschieberMouseUp(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::NeuesImage(int, int) {}
