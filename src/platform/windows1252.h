#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvek::platform {

// Windows-1252 ("ANSI" code page of Western Windows), the 8-bit encoding of every
// file that outside programs read or write with us: INI files, exports, logs.
//
// Decoding: every byte maps to exactly one character. Bytes 0x00-0x7F and
// 0xA0-0xFF are the same code points; 0x80-0x9F are the Windows-1252 letters and
// signs (0x80 -> U+20AC euro sign, ...). The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control character of
// the same value (U+0081 ...), as Windows itself does, so that decoding then
// encoding gives back the original bytes.
//
// Encoding: each character that Windows-1252 holds (including those five C1
// controls) becomes its byte. Every other character - letters of other scripts,
// emoji, the C1 controls that Windows-1252 replaces by letters, unpaired
// surrogates - becomes one '?' (0x3F); a surrogate pair counts as one character.

// Text of bytes in Windows-1252. Never fails.
QString fromWindows1252(QByteArrayView bytes);

// Bytes of a text in Windows-1252; characters outside it become '?'. Never fails.
QByteArray toWindows1252(QStringView text);
// toWindows1252 of the text appended to `out`.
void appendWindows1252(QByteArray& out, QStringView text);

// True when every character of the text has a Windows-1252 byte, so that
// toWindows1252 loses nothing.
bool isWindows1252(QStringView text);

}  // namespace orvek::platform
