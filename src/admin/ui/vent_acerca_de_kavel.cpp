/*
 * Builds a window with the product name, an optional logo and a read-only text taken from the ini
 * file. Everything is read once in the constructor, so later changes to the file do not show in an
 * open window.
 */
#include "admin/ui/vent_acerca_de_kavel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "admin/support_mail.h"
#include "platform/program_paths.h"

namespace orvek::admin {

// The parameter is moved from here, so the body has to read context_ instead.
VentAcercaDeKavel::VentAcercaDeKavel(MailWindowContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Acerca de ..."));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QString::fromUtf8("Información del Producto"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);

  auto* product = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  product->addWidget(icon);
  auto* name = new QLabel(QStringLiteral("Orvek"), this);
  QFont big = name->font();
  big.setBold(true);
  // Scales the default font, so a 10 point font gives a 16 point name.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  name->setFont(big);
  product->addWidget(name, 1);
  // The vendor's logo, when the program folder carries it.
  const QString logo = platform::findExistingPath(
      QFileInfo(context_.iniPath).absoluteDir().filePath(QStringLiteral("LogoOrvek.jpg")));
  // An empty path means no logo was found, and the row then ends with the name.
  if (!logo.isEmpty()) {
    auto* logoLabel = new QLabel(this);
    // The width follows the height: a 200 by 128 image is shown at 100 by 64.
    logoLabel->setPixmap(QPixmap(logo).scaledToHeight(64, Qt::SmoothTransformation));
    product->addWidget(logoLabel);
  }
  layout->addLayout(product);

  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setPlainText(aboutLinesFromIni(context_.iniPath).join(QLatin1Char('\n')));
  layout->addWidget(text_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  accept_ = new QPushButton(QStringLiteral("Aceptar"), this);
  buttons->addWidget(accept_);
  layout->addLayout(buttons);
  connect(accept_, &QPushButton::clicked, this, &QWidget::close);
  resize(460, 260);
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

void VentAcercaDeKavel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without this the text box, first in the tab order, could take the focus; the space bar now
  // closes the window.
  accept_->setFocus();
}

}  // namespace orvek::admin
