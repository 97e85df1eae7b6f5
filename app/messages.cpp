/*
 * Builds the French texts that tell the user how opening, reading and saving files went, and keeps
 * no state between calls. Small helpers give fragments, such as the fault found in a PLY or PCD
 * file, and the public functions set them between fixed pieces. A failure is told by two strings
 * that a caller pairs in a TMessage: the text, chosen from the outcome, and the reason, chosen
 * from the errno. An empty reason means there is nothing to add under the text.
 */
#include "messages.h"

#include <cerrno>

#include "scene/count_text.h"

namespace {
const QString LineBreak = QStringLiteral("\n\r");  // LF then CR, as the save report has always had

// A count of the texts that came with point files, its thousands apart: "5 000 000".
QString Count(std::uint64_t count) { return QString::fromStdString(lumivex::CountText(count)); }
}  // namespace

// Works from a fixed table of errno values; the picture export's Tell prints no second line when
// the result is empty. The kind changes the answer for ENOENT and ENOTDIR alone.
QString FailureReason(int error, TFailureKind kind) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Le disque est plein.");
    case EFBIG: return QStringLiteral("Le fichier dépasse la taille permise.");
    case EACCES:
    case EPERM: return QStringLiteral("Accès refusé.");
    case EROFS: return QStringLiteral("Le support est en lecture seule.");
    case EISDIR: return QStringLiteral("C'est un dossier.");
    case EIO: return QStringLiteral("Erreur d'entrée-sortie.");
    case ENOENT:
    case ENOTDIR:
      // A save to scans/a.ply fails with ENOENT when the folder scans is absent, so the folder is
      // what the reason names. For a read the missing thing may be the file itself, which
      // MissingFileMessage tells.
      return kind == TFailureKind::Saving ? QStringLiteral("Le dossier n'existe pas.") : QString();
    default: return {};
  }
}

QString MissingFileMessage(const QString& name) {
  return QStringLiteral("Fichier \"") + name + QStringLiteral("\" introuvable.");
}

QString OpenErrorMessage(const QString& name) {
  return QStringLiteral("Erreur en ouverture du fichier \"") + name + QStringLiteral("\".");
}

QString CutShortReadMessage(const QString& name, std::uint32_t stored) {
  return QStringLiteral("Erreur de lecture du fichier \"") + name +
         QStringLiteral("\" : seuls les ") + QString::number(stored) +
         QStringLiteral(" premiers points ont été lus.");
}

// The kept count comes first and the file's own count second; the latter is 64 bits wide, since it
// is not bound by what a table holds.
QString TooManyVerticesMessage(std::uint32_t stored, std::uint64_t vertexLines) {
  return QStringLiteral("Avertissement : ") + QString::number(stored) + QStringLiteral(" / ") +
         QString::number(vertexLines) + QStringLiteral(" ont été chargés...");
}

QString SaveErrorMessage() { return QStringLiteral("Erreur en sauvegarde des données."); }

QString SavedMessage(std::uint32_t linesWritten, const QString& file) {
  return QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"") + file +
         QStringLiteral("\"") + LineBreak +
         QStringLiteral("Le fichier propriétaire (.03D) est du type \"Texte\".") + LineBreak +
         QStringLiteral("Format ligne : \"v x y z\" sans la couleur.") + LineBreak +
         QString::number(linesWritten) + QStringLiteral(" lignes sauvegardées.");
}

namespace {

// Gives a fragment in lower case without a full stop, because its callers put it after a colon and
// add the stop themselves. A new fault needs a case here, or it ends in the general text below.
// There is no default label, so a compiler that checks switches over enumerations can report the
// omission.
QString PlyFaultText(lumivex::TPlyFault fault) {
  switch (fault) {
    case lumivex::TPlyFault::NotPly: return QStringLiteral("la première ligne n'est pas « ply »");
    case lumivex::TPlyFault::IncompleteHeader: return QStringLiteral("en-tête incomplet");
    case lumivex::TPlyFault::BadFormat: return QStringLiteral("ligne « format » invalide");
    case lumivex::TPlyFault::BadElement: return QStringLiteral("ligne « element » invalide");
    case lumivex::TPlyFault::BadProperty: return QStringLiteral("ligne « property » invalide");
    case lumivex::TPlyFault::UnknownHeaderLine: return QStringLiteral("ligne d'en-tête inconnue");
    case lumivex::TPlyFault::TooManyProperties:
      return QStringLiteral("trop d'éléments ou de propriétés");
    case lumivex::TPlyFault::NoVertexElement: return QStringLiteral("aucun élément « vertex »");
    case lumivex::TPlyFault::MissingCoordinate:
      return QStringLiteral("propriété x, y ou z absente");
    case lumivex::TPlyFault::TruncatedBody: return QStringLiteral("données tronquées");
    case lumivex::TPlyFault::BadBodyValue:
      return QStringLiteral("valeur invalide dans les données");
    case lumivex::TPlyFault::None: break;
  }
  // Reached for None or a value outside the enumeration, so that the caller's sentence still has
  // an ending.
  return QStringLiteral("erreur inconnue");
}

// Keeps to the form of PlyFaultText: a fragment for the end of a sentence, with None sent to the
// general text.
QString PcdFaultText(lumivex::TPcdFault fault) {
  switch (fault) {
    case lumivex::TPcdFault::BadVersion: return QStringLiteral("ligne VERSION invalide");
    case lumivex::TPcdFault::InconsistentFields:
      return QStringLiteral("lignes FIELDS, SIZE, TYPE et COUNT incohérentes");
    case lumivex::TPcdFault::MissingCoordinate: return QStringLiteral("champ x, y ou z absent");
    case lumivex::TPcdFault::BadData: return QStringLiteral("ligne DATA invalide");
    case lumivex::TPcdFault::BadPointCount: return QStringLiteral("nombre de points incohérent");
    case lumivex::TPcdFault::BadCompressed: return QStringLiteral("données compressées invalides");
    case lumivex::TPcdFault::TruncatedBody: return QStringLiteral("données tronquées");
    case lumivex::TPcdFault::None: break;
  }
  return QStringLiteral("erreur inconnue");
}

// Ends with a space so that the verb can follow at once: scan.ply and « ne contient aucun point. »
// join without a further separator.
QString TheFile(const QString& name) {
  return QStringLiteral("Le fichier \"") + name + QStringLiteral("\" ");
}

}  // namespace

QString OpenPointFileFailureMessage(const lumivex::TOpenResult& result, const QString& name,
                                    bool missing) {
  using lumivex::TOpenOutcome;
  // The missing flag counts for CannotOpen alone, and each fault field is read only under its own
  // format's outcome, so PlyFault is not looked at for an invalid PCD file.
  switch (result.Outcome) {
    case TOpenOutcome::CannotOpen:
      return missing ? MissingFileMessage(name) : OpenErrorMessage(name);
    case TOpenOutcome::CannotRead:
      return QStringLiteral("Erreur en lecture du fichier \"") + name + QStringLiteral("\".");
    case TOpenOutcome::NotRegularFile:
      return TheFile(name) + QStringLiteral("n'est pas un fichier ordinaire.");
    case TOpenOutcome::UnknownFormat:
      return TheFile(name) + QStringLiteral("n'est pas dans un format de points connu.");
    case TOpenOutcome::InvalidPly:
      return TheFile(name) + QStringLiteral("n'est pas un fichier PLY valide : ") +
             PlyFaultText(result.PlyFault) + QStringLiteral(".");
    case TOpenOutcome::InvalidPcd:
      return TheFile(name) + QStringLiteral("n'est pas un fichier PCD valide : ") +
             PcdFaultText(result.PcdFault) + QStringLiteral(".");
    case TOpenOutcome::NoPoint: return TheFile(name) + QStringLiteral("ne contient aucun point.");
    // The text stays general here; the lack of memory is told by OpenPointFileFailureReason, shown
    // under it.
    case TOpenOutcome::NoMemory: return OpenErrorMessage(name);
    case TOpenOutcome::Loaded:
    case TOpenOutcome::Cancelled: break;
  }
  // Loaded and Cancelled are not failures and have no text of their own; a caller that passes one
  // gets the general opening error.
  return OpenErrorMessage(name);
}

QString OpenPointFileFailureReason(const lumivex::TOpenResult& result) {
  // Tested before the errno, since FailureReason has no entry for ENOMEM and would leave the
  // reason empty.
  if (result.Outcome == lumivex::TOpenOutcome::NoMemory)
    return QStringLiteral("Mémoire insuffisante.");
  return FailureReason(result.Error, TFailureKind::Reading);
}

QString StandardInputOpeningText() { return QStringLiteral("Lecture de l'entrée standard…"); }

QString StandardInputFailureMessage(const lumivex::TOpenResult& result) {
  using lumivex::TOpenOutcome;
  const QString input = QStringLiteral("L'entrée standard ");
  switch (result.Outcome) {
    case TOpenOutcome::NoPoint: return input + QStringLiteral("ne contient aucun point.");
    // The lack of memory is the whole message here, in the same words as
    // OpenPointFileFailureReason. A caller that shows both has to drop one, as the picture export
    // does.
    case TOpenOutcome::NoMemory: return QStringLiteral("Mémoire insuffisante.");
    case TOpenOutcome::InvalidPly:
      return input + QStringLiteral("n'est pas un fichier PLY valide : ") +
             PlyFaultText(result.PlyFault) + QStringLiteral(".");
    case TOpenOutcome::InvalidPcd:
      return input + QStringLiteral("n'est pas un fichier PCD valide : ") +
             PcdFaultText(result.PcdFault) + QStringLiteral(".");
    // These outcomes share the general text below; a known errno can still be told under it
    // through OpenPointFileFailureReason.
    case TOpenOutcome::CannotOpen:
    case TOpenOutcome::CannotRead:
    case TOpenOutcome::NotRegularFile:
    case TOpenOutcome::UnknownFormat:
    case TOpenOutcome::Loaded:
    case TOpenOutcome::Cancelled: break;
  }
  return QStringLiteral("Erreur en lecture de l'entrée standard.");
}

QString SampledStandardInputMessage(std::uint64_t pointsInFile, std::uint64_t pointsStored) {
  return QStringLiteral("L'entrée standard contient ") + Count(pointsInFile) +
         QStringLiteral(" points : ") + Count(pointsStored) +
         QStringLiteral(" points répartis sur toute l'entrée sont affichés.");
}

// Both counts have the same type, so swapped arguments would compile. With 5000000 in the file and
// 120000 stored, the text reads « contient 5 000 000 points : 120 000 points répartis… ».
QString SampledFileMessage(const QString& name, std::uint64_t pointsInFile,
                           std::uint64_t pointsStored) {
  return TheFile(name) + QStringLiteral("contient ") + Count(pointsInFile) +
         QStringLiteral(" points : ") + Count(pointsStored) +
         QStringLiteral(" points répartis sur tout le fichier sont affichés.");
}

QString PointsSavedMessage(const QString& path, std::uint32_t points) {
  return QStringLiteral("Points sauvés dans le fichier : \"") + path + QStringLiteral("\"") +
         LineBreak + Count(points) + QStringLiteral(" points sauvegardés.");
}

QString ImageSaveErrorMessage(const QString& name) {
  return QStringLiteral("Erreur en enregistrement de l'image \"") + name + QStringLiteral("\".");
}
