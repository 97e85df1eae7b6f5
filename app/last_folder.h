// The folder the point-file dialogs start in: the one last used by any of them (open, save-as,
// export), kept between runs as the setting LastFolder (settings.h).
#pragma once

#include <QString>

// The kept folder when it still exists, else the user's home folder.
QString LastUsedFolder();
// Keeps the folder that holds `filePath` (a file chosen, opened or written) for the next dialog.
void RememberFolderOf(const QString& filePath);
