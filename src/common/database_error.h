#pragma once

#include <QException>
#include <QString>

// A failure of the database layer: the file cannot be opened, a statement fails,
// a value cannot be bound, or a table or column is not one of ours.
class DatabaseError : public QException
{
public:
    explicit DatabaseError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    void raise() const override { throw *this; }
    DatabaseError *clone() const override { return new DatabaseError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};
