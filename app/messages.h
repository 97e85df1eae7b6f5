// The French texts of the message boxes, each built from its fixed pieces with nothing added in
// between. The window's captions live in lumivex3d_main.ui.
#pragma once

#include <QString>
#include <cstdint>

// "Fichier \"Maya.O3D\" introuvable."; the name as the loader was given it, without a directory.
QString MissingFileMessage(const QString& name);
// "Erreur en ouverture du fichier \"Maya.O3D\"."
QString OpenErrorMessage(const QString& name);
// "Erreur de lecture du fichier \"Maya.O3D\" : seuls les 5000 premiers points ont été lus."
QString CutShortReadMessage(const QString& name, std::uint32_t stored);
// "Avertissement : 120000 / 150000 ont été chargés..." for a file of 150000 vertex lines.
QString TooManyVerticesMessage(std::uint32_t stored, std::uint64_t vertexLines);
// "Erreur en sauvegarde des données."
QString SaveErrorMessage();
// The report of a save: three lines of explanation, each pair joined by LF CR, then the count.
QString SavedMessage(std::uint32_t linesWritten);
