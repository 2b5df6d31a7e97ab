#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>

// Runs a task to its end in a nested event loop and hands back its result, or
// rethrows its failure (QCoro's own waitFor never returns from a failed task).
namespace detail {
template<class T, class Stored>
QCoro::Task<> runToEnd(QCoro::Task<T> task, std::optional<Stored> *result, std::exception_ptr *error, bool *done,
                       QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result->emplace();
        } else {
            result->emplace(co_await task);
        }
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

template<class T>
T awaitTask(QCoro::Task<T> task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, int, T>;
    QEventLoop loop;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    detail::runToEnd<T, Stored>(std::move(task), &result, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
