#pragma once

#include <QString>

// The system's clipboard, for what the window copies (a bookmark's line). Reaching
// it takes Qt Gui, which only the app's own layer links: the registry holds the
// app's, and the models below ask the registry for it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
};
