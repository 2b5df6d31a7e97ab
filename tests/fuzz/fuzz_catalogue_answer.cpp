// libFuzzer target: a catalogue answer from a hostile server, read into its table.
// The first byte picks the catalogue (live, video, audio) and the size of the
// reader's pieces; the rest is the answer. Each answer is read twice: into an
// in-memory SQLite table as a download stores it (TableReplacement, rolled back
// after), and again in pieces of another size. Both readings must write the same
// values and end the same way, whatever the pieces cut.
#include "net/catalogue_download.h"
#include "storage/catalogue_schema.h"
#include "storage/sqlite_connection.h"
#include "storage/table_replacement.h"

#include <QBuffer>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// What a reading wrote, as text, and what it ended with.
class Transcript final : public TableWriter
{
public:
    explicit Transcript(TableWriter *next = nullptr)
        : m_next(next)
    {
    }

    QByteArray text;

    void setNull(int column) override
    {
        note(column, "null");
        if (m_next)
            m_next->setNull(column);
    }
    void setInteger(int column, qint64 value) override
    {
        note(column, "int " + QByteArray::number(value));
        if (m_next)
            m_next->setInteger(column, value);
    }
    void setBool(int column, bool value) override
    {
        note(column, value ? "true" : "false");
        if (m_next)
            m_next->setBool(column, value);
    }
    void setReal(int column, double value) override
    {
        note(column, "real " + QByteArray::number(value, 'g', 17));
        if (m_next)
            m_next->setReal(column, value);
    }
    void setText(int column, std::string_view utf8) override
    {
        note(column, "text " + QByteArray(utf8.data(), qsizetype(utf8.size())).toHex());
        if (m_next)
            m_next->setText(column, utf8);
    }
    void setUnstorable(int column, const char *typeName) override
    {
        note(column, QByteArray("unstorable ") + typeName);
        if (m_next)
            m_next->setUnstorable(column, typeName);
    }
    void endRow() override
    {
        text += "row\n";
        if (m_next)
            m_next->endRow();
    }
    void restart() override
    {
        text += "restart\n";
        if (m_next)
            m_next->restart();
    }

private:
    void note(int column, const QByteArray &value) { text += QByteArray::number(column) + ' ' + value + '\n'; }

    TableWriter *m_next;
};

const Catalogue &pick(uint8_t byte)
{
    switch (byte % 3) {
    case 0: return Catalogue::live();
    case 1: return Catalogue::video();
    default: return Catalogue::audio();
    }
}

SqliteConnection &database()
{
    static const std::unique_ptr<SqliteConnection> db = [] {
        auto made = std::make_unique<SqliteConnection>(QStringLiteral(":memory:"));
        for (const CatalogueTable &table : CatalogueSchema::tables())
            made->exec(table.createStatement);
        return made;
    }();
    return *db;
}

// How a reading ended: the items it read, or its fault.
template<class Read>
QByteArray ending(Read read)
{
    try {
        return "items " + QByteArray::number(read());
    } catch (const CatalogueError &e) {
        return QByteArray("fault ") + e.what();
    }
}

struct Rollback
{
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The rows left out are logged; thousands of runs a second need no log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Catalogue &catalogue = pick(data[0]);
    const qsizetype smallPieces = 4 + data[0] / 3 % 61;
    QByteArray answer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const CatalogueTable &table = *CatalogueSchema::table(catalogue.table);
    Transcript stored;
    QByteArray storedEnding;
    try {
        TableReplacement::replace(database(), table, catalogue.members, [&](TableWriter &rows) {
            Transcript tee(&rows);
            QBuffer body(&answer);
            body.open(QIODevice::ReadOnly);
            storedEnding = ending([&] { return CatalogueDownload::parse(catalogue, body, tee, smallPieces); });
            stored.text = tee.text;
            throw Rollback{};
        });
    } catch (const Rollback &) {
    }

    Transcript again;
    QBuffer body(&answer);
    body.open(QIODevice::ReadOnly);
    const QByteArray againEnding = ending([&] { return CatalogueDownload::parse(catalogue, body, again); });
    if (storedEnding != againEnding || stored.text != again.text) {
        std::fprintf(stderr, "pieces of %lld and of %lld read differently:\n%s\n%s\n", qlonglong(smallPieces),
                     qlonglong(CatalogueDownload::answerPieceBytes), storedEnding.constData(), againEnding.constData());
        std::abort();
    }
    return 0;
}
