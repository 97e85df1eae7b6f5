#include "messages.h"

namespace {
const QString LineBreak = QStringLiteral("\n\r");  // LF then CR, as the save report has always had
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

QString TooManyVerticesMessage(std::uint32_t stored, std::uint64_t vertexLines) {
  return QStringLiteral("Avertissement : ") + QString::number(stored) + QStringLiteral(" / ") +
         QString::number(vertexLines) + QStringLiteral(" ont été chargés...");
}

QString SaveErrorMessage() { return QStringLiteral("Erreur en sauvegarde des données."); }

QString SavedMessage(std::uint32_t linesWritten) {
  return QStringLiteral("Données 3D (x,y,z) sauvées dans le fichier : \"Objet.O3D\"") + LineBreak +
         QStringLiteral("Le fichier propriétaire (.03D) est du type \"Texte\".") + LineBreak +
         QStringLiteral("Format ligne : \"v x y z\" sans la couleur.") + LineBreak +
         QString::number(linesWritten) + QStringLiteral(" lignes sauvegardées.");
}
