/*
 * Tells which encoding a spreadsheet's bytes are in, decodes them, and adds or removes the
 * apostrophe that stops a text cell from being evaluated. DetectTextEncoding tries byte order
 * marks, then zero bytes, then UTF-8 validity, and otherwise falls back to Windows-1251.
 * DecodeText turns the bytes into text for that choice. GuardSpreadsheetCell and
 * UnguardSpreadsheetCell share the same formula and plain-number tests, so unguarding gives back
 * exactly what the guard was given.
 */
#include "tools/spreadsheet/spreadsheet_text.h"

#include <QStringDecoder>

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");

// An optional sign, digits, at most one decimal comma or point.
bool IsPlainNumber(const QString& text) {
    // One leading sign is skipped. A lone "-" or "+" has no digit and so is no number, which means
    // it still gets guarded.
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    bool digit = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    // Needs at least one digit. "1," and ",5" count as numbers; "," does not, and "1,2.3" fails at
    // its second separator.
    return digit;
}

bool StartsLikeFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r' || first == u'\'';
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The whole buffer is decoded only to read the error flag. Because the decoder is stateless, a
    // multi-byte sequence cut off at the end counts as an error instead of being kept for more
    // input.
    static_cast<void>(QString(decoder(bytes)));
    return !decoder.hasError();
}

bool HasNonAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

TextEncoding DetectTextEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16;
    if (bytes.startsWith(Utf8Mark))
        return TextEncoding::Utf8;
    // A UTF-16 text without a mark has a zero byte beside each ASCII letter;
    // no text in an eight-bit encoding holds one.
    if (bytes.left(512).contains('\0'))
        return TextEncoding::Utf16;
    // Pure ASCII is valid UTF-8, so a file with only ASCII bytes is reported as UTF-8.
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1251;
}

std::optional<QString> DecodeText(const QByteArray& bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: {
        // Drops the mark so the text does not begin with U+FEFF, which would otherwise end up
        // inside the first header cell.
        const QByteArray body = bytes.startsWith(Utf8Mark) ? bytes.mid(Utf8Mark.size()) : bytes;
        return QString::fromUtf8(body);
    }
    case TextEncoding::Windows1251: {
        // Qt reads this code page through ICU, as Debian builds it.
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            return std::nullopt;
        return QString(decoder(bytes));
    }
    case TextEncoding::Utf16:
        return std::nullopt;
    }
    return std::nullopt;
}

QString GuardSpreadsheetCell(const QString& text) {
    if (!StartsLikeFormula(text) || IsPlainNumber(text))
        return text;
    // "=SUM(A1)" becomes "'=SUM(A1)", and "'abc" becomes "''abc"; "-5" and "hello" come back
    // unchanged.
    return QLatin1Char('\'') + text;
}

QString UnguardSpreadsheetCell(const QString& text) {
    if (!text.startsWith(u'\''))
        return text;
    const QString inner = text.mid(1);
    // Unguards only what the guard would produce. "'=x" gives "=x" and "''abc" gives "'abc", but
    // "'abc" and "'-5" stay as they are, because guarding "abc" or "-5" adds no apostrophe.
    return GuardSpreadsheetCell(inner) == text ? inner : text;
}
