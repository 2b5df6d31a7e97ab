/*
 * Keeps the tray icon in step with the saved setting and tells QML whenever the answer to "does
 * closing hide the window" may have changed.
 */
#include "platform/keep_playing.h"
#include "common/settings.h"

KeepPlaying::KeepPlaying(Tray *tray, BaseAudioHandler &handler)
    : m_tray(tray)
    , m_handler(handler)
    , m_enabled(Settings::keepPlayingWhenClosed())
{
    followSetting();
}

KeepPlaying::~KeepPlaying() = default;

void KeepPlaying::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Settings::setKeepPlayingWhenClosed(enabled);
    followSetting();
    emit enabledChanged();
    emit hidesOnCloseChanged();
}

void KeepPlaying::followSetting()
{
    // Read before the icon changes, to signal only a real difference.
    const bool wasShown = trayShown();
    if (!m_enabled) {
        m_icon.reset();
    } else if (!m_icon && m_tray) {
        m_icon = m_tray->show(m_handler);
        if (m_icon) {
            // The desktop may show or drop the icon later; resetting m_icon ends this connection.
            connect(m_icon.get(), &TrayIcon::shownChanged, this, [this] {
                emit trayShownChanged();
                emit hidesOnCloseChanged();
            });
        }
    }
    if (trayShown() != wasShown) {
        emit trayShownChanged();
        emit hidesOnCloseChanged();
    }
}
