// The money tray: a left press takes one piece and starts its carry.

#include "app/quobelp.h"
#include "app/trainerstate.h"

void TMainForm::Cent1MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Cent2MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Cent5MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Cent10MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Cent20MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Cent50MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro1MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro2MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro5MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro10MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro20MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro50MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro100MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro200MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::Euro500MouseDown(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
