#pragma once

#include <QString>

// Shows text in a modal box centred on the screen, with an information icon
// and one OK button, titled with the program's file name.
void showInformation(const QString &text);
