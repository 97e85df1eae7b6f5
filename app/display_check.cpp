#include "display_check.h"

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

struct THeldMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};

QList<THeldMessage>& Held() {
  static QList<THeldMessage> held;
  return held;
}

bool NoSessionNamed() {
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The X plugin says so when DISPLAY names a server that does not answer; Wayland's when its
// socket is gone.
bool SessionDidNotAnswer() {
  for (const THeldMessage& m : Held())
    if (m.Text.contains(QStringLiteral("could not connect to display")) ||
        m.Text.contains(QStringLiteral("Failed to create wl_display")))
      return true;
  return false;
}

void PassOn(const THeldMessage& message) {
  const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
  qt_message_output(message.Type, context, message.Text);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QStringLiteral("platform plugin")) &&
      (NoSessionNamed() || SessionDidNotAnswer())) {
    std::fputs(NoDisplayMessage().toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  THeldMessage message{type, QByteArray(context.category), text};
  if (type != QtFatalMsg) {
    Held() << message;
    return;
  }
  // Any other fatal start-up failure keeps the toolkit's own words.
  ReleaseToolkitMessages();
  PassOn(message);
}

}  // namespace

QString NoDisplayMessage() {
  return QStringLiteral(
      "lumivex3d : aucun affichage graphique disponible (DISPLAY ou WAYLAND_DISPLAY).");
}

void HoldToolkitMessages() { qInstallMessageHandler(Hold); }

void ReleaseToolkitMessages() {
  qInstallMessageHandler(nullptr);
  const QList<THeldMessage> held = std::move(Held());
  Held().clear();
  for (const THeldMessage& message : held) PassOn(message);
}
