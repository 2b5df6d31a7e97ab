#pragma once

#include "common/clipboard.h"

// The desktop's clipboard through Qt Gui. Without a window system (a program run
// without QGuiApplication) a copy goes nowhere.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
};
