#pragma once

#include <QString>

// A full address percent-encoded the way ECMAScript's encodeURI does it: ASCII letters,
// digits and  ! # $ & ' ( ) * + , - . / : ; = ? @ _ ~  stay; every other character,
// "%" included, becomes its UTF-8 bytes as %XX with upper-case hex digits. So an
// address that already holds escapes is escaped a second time.
QString encodeUri(const QString &uri);
