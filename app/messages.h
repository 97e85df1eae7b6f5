// The French texts of the message boxes, each built from its fixed pieces with nothing added in
// between. The window's captions live in lumivex3d_main.ui.
#pragma once

#include <QString>
#include <cstdint>
#include <utility>

#include "pointfiles/point_files.h"

// What a message box shows: its text, and under it, when not empty, the reason of a failure
// (QMessageBox's informative text). A bare text converts, for the messages that give no reason.
struct TMessage {
  TMessage(QString text, QString reason = QString())
      : Text(std::move(text)), Reason(std::move(reason)) {}
  QString Text;
  QString Reason;
};

// Whether a failure befell a file being opened or read, or one being saved or exported.
enum class TFailureKind { Reading, Saving };

// Why a call failed, from its errno, in the user's words: "Le disque est plein." for ENOSPC and
// EDQUOT, and so on; "Le dossier n'existe pas." (ENOENT, ENOTDIR) for saves only, since an
// opening names a missing file in its own text. Empty for 0 and for every errno a user could do
// nothing about.
QString FailureReason(int error, TFailureKind kind);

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
// The first line names "Objet.O3D", or the file's full path when it went to the user's data
// folder.
QString SavedMessage(std::uint32_t linesWritten, const QString& file = QStringLiteral("Objet.O3D"));

// ---- Point files opened and saved as ----
// Every message names the file by its name without its folder, as the title bar shows it, and
// writes its counts with their thousands apart (lumivex::CountText): "120 000". The texts above
// keep their plain digits.

// Why an opening failed (any outcome but Loaded and Cancelled), e.g. "Le fichier \"scan.ply\"
// n'est pas un fichier PLY valide : en-tête incomplet."; `missing` tells a file that is not
// there from one that cannot be opened.
QString OpenPointFileFailureMessage(const lumivex::TOpenResult& result, const QString& name,
                                    bool missing);
// The reason shown under that message: "Mémoire insuffisante." for NoMemory, else the
// FailureReason of the result's errno for a file being read.
QString OpenPointFileFailureReason(const lumivex::TOpenResult& result);
// "Le fichier \"NOM\" contient N points : S points répartis sur tout le fichier sont
// affichés.", N the file's points and S those stored.
QString SampledFileMessage(const QString& name, std::uint64_t pointsInFile,
                           std::uint64_t pointsStored);
// "Points sauvés dans le fichier : \"CHEMIN\"" + LF CR + N + " points sauvegardés."
QString PointsSavedMessage(const QString& path, std::uint32_t points);
// ---- Points from standard input ----
// "Lecture de l'entrée standard…", the progress dialog's text.
QString StandardInputOpeningText();
// Why reading standard input failed (any outcome but Loaded and Cancelled): "L'entrée standard
// ne contient aucun point." for an empty input or one of no point, "Mémoire insuffisante." for
// an input past the memory, and the file's texts with standard input named in its place.
QString StandardInputFailureMessage(const lumivex::TOpenResult& result);
// "L'entrée standard contient N points : S points répartis sur toute l'entrée sont affichés."
QString SampledStandardInputMessage(std::uint64_t pointsInFile, std::uint64_t pointsStored);

// "Erreur en enregistrement de l'image \"photo.png\"."; the name without its folder.
QString ImageSaveErrorMessage(const QString& name);
