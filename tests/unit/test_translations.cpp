/*
 * Checks the translations from two sides: the .ts files in the source tree, parsed by readTs, and
 * the translators installed in the running application. The file tests look for missing English,
 * leftover Chinese and changed placeholders; the last test asks QCoreApplication::translate for
 * known texts. The file tests need QUILMER_SOURCE_DIR to point at the source tree, and the last
 * one relies on main choosing English before the application object exists.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    bool unfinished = false;
    QStringList forms; // the translation, or its plural forms
};

// Returns the messages in file order, each with the context it stands in. An unreadable or
// malformed file ends the whole run, since an empty list would let the loops over it pass without
// checking anything.
QList<Message> readTs(const QString &name)
{
    QFile file(qEnvironmentVariable("QUILMER_SOURCE_DIR") + QStringLiteral("/i18n/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name comes before its messages, so it is kept and given to each message
        // until the next name.
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            Message m{context, {}, xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
            // Each branch has to read its element to the end: the loop stops at the next closing
            // tag, which must be that of the message itself.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    m.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    m.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                    // A counted message holds one child element per plural form, so singular and
                    // plural give two entries. Other messages give exactly one, an empty string if
                    // the translation is empty.
                    if (m.numerus) {
                        while (xml.readNextStartElement())
                            m.forms << xml.readElementText();
                    } else {
                        m.forms << xml.readElementText();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages << m;
        }
    }
    // A parse error also makes atEnd() true, so the loop ends quietly and the error has to be
    // asked for here.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(name), qPrintable(xml.errorString()));
    return messages;
}

bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// The %1, %2 ... a text fills in, sorted; %n apart, as each plural form needs it.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+)"));
    QStringList found;
    for (const QRegularExpressionMatch &m : marker.globalMatch(text))
        found << m.captured();
    // Sorting lets a translation reorder its markers: "%2: %1" matches "%1 (%2)". Repeats are
    // kept, so using %1 twice for a source that has it once does not match.
    found.sort();
    return found;
}

QString where(const Message &m)
{
    return m.context + QStringLiteral(": ") + m.source;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Every Chinese text has its English; what is written in English stays as written.
    void everyChineseTextHasEnglish()
    {
        for (const Message &m : readTs(QStringLiteral("quilmer_en.ts"))) {
            if (!hasHan(m.source))
                continue;
            QVERIFY2(!m.unfinished, qPrintable(where(m)));
            // English has two plural forms, singular and plural.
            QCOMPARE(m.forms.size(), m.numerus ? 2 : 1);
            for (const QString &form : m.forms) {
                QVERIFY2(!form.isEmpty(), qPrintable(where(m)));
                // The app's name is the one Chinese text English keeps.
                QVERIFY2(!hasHan(QString(form).remove(QStringLiteral("Quilmer直播"))), qPrintable(where(m) + QStringLiteral(" → ") + form));
            }
        }
    }

    // A translation fills in what its source does: a lost %1 would show the bare
    // marker, a lost %n a count nobody reads.
    void translationsKeepTheirPlaceholders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << QStringLiteral("quilmer_en.ts");
        QTest::newRow("Chinese") << QStringLiteral("quilmer_zh_CN.ts");
    }
    void translationsKeepTheirPlaceholders()
    {
        QFETCH(QString, file);
        for (const Message &m : readTs(file)) {
            if (m.unfinished)
                continue;
            for (const QString &form : m.forms) {
                const QString what = where(m) + QStringLiteral(" → ") + form;
                QVERIFY2(!form.isEmpty(), qPrintable(what));
                QVERIFY2(placeholders(form) == placeholders(m.source), qPrintable(what));
                // Checked for each form: a singular that spells out "1 download" instead of using
                // %n fails too.
                QVERIFY2(form.contains(QStringLiteral("%n")) == m.source.contains(QStringLiteral("%n")), qPrintable(what));
            }
        }
    }

    // The English built into the app is the one the desktop's language picks
    // (LANGUAGE=en, set before the application starts), plurals included.
    void theAppSpeaksEnglish_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        // A count of -1 is translate's default and means no number; 1 and 3 select the singular
        // and plural forms and replace %n.
        QTest::newRow("qml") << "Texts" << "直播开始时通知" << -1 << "Notify when a live stream starts";
        QTest::newRow("c++") << "StatusNotifierItem" << "显示窗口" << -1 << "Show window";
        QTest::newRow("one") << "Mine" << "已删除 %n 个下载" << 1 << "1 download deleted";
        QTest::newRow("many") << "Mine" << "已删除 %n 个下载" << 3 << "3 downloads deleted";
        QTest::newRow("written in English") << "PullToRefresh" << "Pull to refresh" << -1 << "Pull to refresh";
    }
    void theAppSpeaksEnglish()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(QString, shown);
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source), nullptr, count), shown);
    }
};

// Written out instead of using a QTest main macro because of the order: LANGUAGE is set before the
// application object is created, and the translators are installed on that object before the tests
// run.
int main(int argc, char **argv)
{
    qputenv("LANGUAGE", "en");
    QCoreApplication app(argc, argv);
    installTranslations(app);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_translations.moc"
