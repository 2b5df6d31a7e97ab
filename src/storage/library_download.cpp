/*
 * Turns a download's state into its word and back, both ways through one table, so a state added
 * there is known to both.
 */
#include "storage/library_download.h"

namespace {
constexpr std::pair<Download::State, const char *> stateNames[] = {
    {Download::State::Queued, "queued"},   {Download::State::Running, "running"}, {Download::State::Paused, "paused"},
    {Download::State::Failed, "failed"},   {Download::State::Finished, "finished"},
};
} // namespace

QString Download::stateName(State state)
{
    for (const auto &[s, name] : stateNames) {
        if (s == state)
            return QString::fromLatin1(name);
    }
    // Only a state the table lacks gets here; stateNamed() finds no state for this null text.
    return {};
}

std::optional<Download::State> Download::stateNamed(QStringView name)
{
    for (const auto &[s, text] : stateNames) {
        if (name == QLatin1String(text))
            return s;
    }
    return std::nullopt;
}
