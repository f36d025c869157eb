#pragma once
// The windows are laid out in three Windows faces: "Times New Roman",
// "Tahoma" and "MS Sans Serif", at sizes given in pixels. Times New Roman
// comes from fontconfig's alias to Liberation Serif (metric twin); the other
// two are Wine's faces, which Debian installs outside fontconfig's path, so
// they are registered here.

#include <QFont>
#include <QString>

inline const QString TimesNewRoman = QStringLiteral("Times New Roman");

// Registers the Tahoma and MS Sans Serif faces with the application.
// Call once after the QGuiApplication exists; missing files are skipped and
// the toolkit's substitute is used instead.
void RegisterWindowsFonts();

// The face `family` at `pixelSize` pixels. Wine's Tahoma Bold is bold only
// in its hand-drawn bitmaps (its outlines are the regular face's), and only
// the 11- and 12-pixel ones hold every letter the windows use; at those sizes
// a bold Tahoma is drawn from them, without smoothing, as on Windows.
QFont PixelFont(const QString& family, int pixelSize, bool bold = false, bool underline = false);

// The file of a Windows face that exists only as bitmaps of a few sizes
// (MS Sans Serif); empty for any other family or when the file is missing.
// Qt reaches such a face at its first size only, so the other sizes are read
// from the file itself.
QString BitmapFaceFile(const QString& family);

// Times New Roman at `pixelSize` pixels, the face of most texts.
QFont TimesFont(int pixelSize, bool bold = false, bool underline = false);
