/*
 * Registers Wine's Tahoma and MS Sans Serif files with the font database and builds pixel-sized
 * QFonts, turning off smoothing for bold Tahoma at its bitmap sizes.
 */
#include "widgets/windows_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace {

const QString WineFontFolder = QStringLiteral("/usr/share/wine/fonts/");
const QString Tahoma = QStringLiteral("Tahoma");
const QString MsSansSerif = QStringLiteral("MS Sans Serif");
const QString MsSansSerifFile = QStringLiteral("ms_sans_serif.ttf");

bool HasWholeTahomaBoldBitmaps(int pixelSize) {
    return pixelSize == 11 || pixelSize == 12;
}

} // namespace

void RegisterWindowsFonts() {
    // The static flag makes every call after the first do nothing.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QStringList files = {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf"),
                               MsSansSerifFile};
    for (const QString& file : files) {
        // A missing file is skipped silently, and the result of registering is not checked.
        if (QFile::exists(WineFontFolder + file))
            QFontDatabase::addApplicationFont(WineFontFolder + file);
    }
}

QFont PixelFont(const QString& family, int pixelSize, bool bold, bool underline) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setUnderline(underline);
    // Only bold Tahoma at 11 or 12 pixels loses antialiasing, so that those sizes are drawn from
    // the bitmaps.
    if (bold && family == Tahoma && HasWholeTahomaBoldBitmaps(pixelSize))
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString BitmapFaceFile(const QString& family) {
    const QString file = WineFontFolder + MsSansSerifFile;
    // Any family other than MS Sans Serif, or a missing file, yields an empty string.
    return family == MsSansSerif && QFile::exists(file) ? file : QString();
}

QFont TimesFont(int pixelSize, bool bold, bool underline) {
    return PixelFont(TimesNewRoman, pixelSize, bold, underline);
}
