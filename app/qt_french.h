// The toolkit's own texts in French: the buttons and labels of Qt's dialogs ("Annuler", "Ouvrir",
// "Nom de fichier :"), from Qt's translation of qtbase in Qt's translations folder (Debian's
// qt6-translations-l10n).
#pragma once

class QTranslator;

// Loads qtbase_fr into `translator` and installs it in the running application; false (and
// the English texts) when the translation is not there.
bool InstallQtFrench(QTranslator& translator);
