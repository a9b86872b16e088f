#pragma once
// The one warning box of the trainer and its additions: a German "OK" that Enter and Escape
// both press, shown modally over `parent`.

#include <QString>

class QWidget;

namespace quobel {

void showWarning(QWidget* parent, const QString& title, const QString& text);

} // namespace quobel
