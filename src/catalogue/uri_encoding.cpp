#include "catalogue/uri_encoding.h"

#include <QUrl>

QString encodeUri(const QString &uri)
{
    // Besides what QUrl never escapes (letters, digits and - . _ ~), encodeURI keeps
    // the characters that give an address its structure. A lone surrogate, on which
    // ECMAScript throws, is written as U+FFFD: an address from the catalogue must
    // not stop a play request.
    static const QByteArray structure = QByteArrayLiteral("!#$&'()*+,/:;=?@");
    QString text = uri;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter; // Qt's own conversion would write '?'
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(text, structure));
}
