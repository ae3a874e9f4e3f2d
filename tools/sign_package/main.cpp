// orvek_sign_package keys <secret-key-file>
//   Writes a new secret key (Base64, mode 0600) to the file and prints the public
//   key to put in "Orvek.ini" [PAQUETES] ClavePublica.
// orvek_sign_package sign <secret-key-file> <package>
//   Writes "<package>.sig" beside the package, signed over the package's file name.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "admin/package_verifier.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("keys")) {
    const auto [publicKey, secretKey] = orvek::admin::PackageVerifier::newKeyPair();
    QFile out(args[2]);
    if (out.exists() || !out.open(QIODevice::WriteOnly)) {
      fprintf(stderr, "No se pudo crear %s (¿ya existe?).\n", qPrintable(args[2]));
      return 1;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(secretKey + "\n");
    printf("%s\n", publicKey.constData());
    return 0;
  }
  if (args.size() == 4 && args[1] == QLatin1String("sign")) {
    QFile key(args[2]);
    if (!key.open(QIODevice::ReadOnly)) {
      fprintf(stderr, "No se pudo leer %s.\n", qPrintable(args[2]));
      return 1;
    }
    const QString package = args[3];
    const auto signature =
        orvek::admin::PackageVerifier::sign(package, QFileInfo(package).fileName(), key.readAll());
    if (!signature) {
      fprintf(stderr, "%s\n", qPrintable(signature.error().text()));
      return 1;
    }
    QFile sig(package + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::WriteOnly) || sig.write(signature.value() + "\n") < 0) {
      fprintf(stderr, "No se pudo escribir %s.sig.\n", qPrintable(package));
      return 1;
    }
    return 0;
  }
  fprintf(stderr,
          "Uso: orvek_sign_package keys <clave-secreta>\n     orvek_sign_package sign <clave-secreta> "
          "<paquete>\n");
  return 2;
}
