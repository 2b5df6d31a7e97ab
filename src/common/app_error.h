#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// What every failure of the app's own derives from: a message for the log (and,
// where the user can act on it, for the window). Being a QException, a failure
// thrown on the database or HTTP thread reaches the awaiting caller as itself,
// not wrapped.
class AppError : public QException
{
public:
    explicit AppError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    void raise() const override { throw *this; }
    AppError *clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A kind of failure: `class DatabaseError : public AppErrorOf<DatabaseError> { ... };`.
// Gives it the copy and rethrow that carry it across threads as its own type.
template<class Derived, class Base = AppError>
class AppErrorOf : public Base
{
public:
    using Base::Base;
    void raise() const override { throw static_cast<const Derived &>(*this); }
    Base *clone() const override { return new Derived(static_cast<const Derived &>(*this)); }
};
