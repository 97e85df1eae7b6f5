// Without a graphical session the toolkit ends the program with its own abort and a text meant
// for developers. While the application object is made, the toolkit's messages are held back:
// should it give up for want of a display, the user reads one French line and the program ends
// with status 1; otherwise the held messages go out as they would have.
#pragma once

#include <QString>

// "lumivex3d : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY)."
QString NoDisplayMessage();

// Call right before the QApplication is made...
void HoldToolkitMessages();
// ...and right after: passes on what was held and gives the messages back to Qt's own handler.
void ReleaseToolkitMessages();
