/*
 * Produces the moving text of a status notice: every step puts the remaining part of the text in
 * front of a kept buffer and returns the joined result.
 */
#include "shell/status_notice.h"

#include "platform/clip.h"

namespace orvek::shell {

namespace {

constexpr int kBufferCap = 4999;

}  // namespace

QString StatusNotice::defaultText() {
  return QString::fromUtf8(
      "LA INFORMACIÓN CONTENIDA EN ORVEK ESTA DISEÑADA POR NUESTROS ESPECIALISTAS MOTIVO POR EL CUAL SE "
      "CONSIDERA UN SISTEMA ALTAMENTE CONFIABLE, SIN LLEGAR A SER INFORMACIÓN CON VALIDEZ OFICIAL, POR LO "
      "QUE "
      "NO NOS HACEMOS RESPONSABLES POR CUALQUIER PERJUICIO QUE SE DERIVE DE SU USO.        ");
}

StatusNotice::StatusNotice(QString text) : text_(std::move(text)), buffer_(text_), length_(text_.size()) {}

QString StatusNotice::step() {
  ++position_;
  // The position counts from 1 and wraps before it reaches length_: with 284 characters it runs
  // from 1 to 283.
  if (position_ >= length_) position_ = 1;
  const QString trimmed = platform::clipped(text_);
  const QString s = position_ <= trimmed.size() ? trimmed.mid(position_ - 1) : QString();
  buffer_ = platform::clipped(s + platform::clipped(buffer_)).left(kBufferCap);
  return platform::clipped(s + buffer_);
}

}  // namespace orvek::shell
