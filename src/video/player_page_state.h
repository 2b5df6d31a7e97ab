#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ChromeController;
class LiveStream;
class VideoPlace;
class VideoMediaSession;
#include "media/video_player.h"

// The state of a player page (a video or a live stream): looks its entry up by
// id, prepares a video player for the entry's address and makes the chrome
// controller over it. The page calls setUp() once when it is shown and
// dispose() when it goes; late steps of a page that is gone do nothing.
class PlayerPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Playback's values are read through Playback alone (playback_state.h).
    Q_CLASSINFO("RegisterEnumsFromRelatedTypes", "false")

    // "video" or "livestream"; the live page may also play rtmp(s) and rtsp streams.
    Q_PROPERTY(QString table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(QString entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged)
    Q_PROPERTY(bool startsPlaying READ startsPlaying WRITE setStartsPlaying NOTIFY startsPlayingChanged)
    // A video page opened for a moment (a bookmark's), in milliseconds; -1: where the
    // video was left. Set before setUp(). A double for QML, whose tools know no 64-bit
    // integer.
    Q_PROPERTY(double startAtMs READ startAtMsForQml WRITE setStartAtMsFromQml NOTIFY startAtMsChanged)

    Q_PROPERTY(QString url READ url NOTIFY entryChanged)
    Q_PROPERTY(QString number READ number NOTIFY entryChanged)
    Q_PROPERTY(QString title READ title NOTIFY entryChanged)
    Q_PROPERTY(QString speaker READ speaker NOTIFY entryChanged)
    Q_PROPERTY(QString attribution READ attribution NOTIFY entryChanged)
    Q_PROPERTY(QString license READ license NOTIFY entryChanged)
    // Set once the lookup has filled the fields above.
    Q_PROPERTY(bool entryFound READ entryFound NOTIFY entryChanged)

    Q_PROPERTY(VideoPlayer *player READ player NOTIFY playerChanged)
    Q_PROPERTY(ChromeController *chromeController READ chromeController NOTIFY chromeControllerChanged)
    // The chrome can be shown: its controller exists and its player is prepared.
    Q_PROPERTY(bool ready READ ready NOTIFY chromeControllerChanged)
    // What keeps the page from playing (None while nothing does), and for CannotPlay
    // why; retrying: the page tries again by itself shortly (a dropped live stream,
    // which `live` tells more of).
    Q_PROPERTY(Problem problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(Playback::Failure failure READ failure NOTIFY problemChanged)
    Q_PROPERTY(bool retrying READ retrying NOTIFY problemChanged)
    // The video was taken up where it was left; for a few seconds the page offers to
    // start it from the beginning instead (startOver).
    Q_PROPERTY(bool startOverOffered READ startOverOffered NOTIFY startOverOfferedChanged)
    // A live stream's page: its distance behind the edge and its reconnecting; null on
    // a video page. Made by setUp().
    Q_PROPERTY(LiveStream *live READ live NOTIFY liveChanged)

public:
    enum class Problem { None, EntryMissing, NoAddress, CannotPlay };
    Q_ENUM(Problem)

    explicit PlayerPageState(QObject *parent = nullptr);
    ~PlayerPageState() override;

    QString table() const { return m_table; }
    qint64 startAtMs() const { return m_startAtMs; }
    void setStartAtMs(qint64 ms);
    double startAtMsForQml() const { return double(m_startAtMs); }
    void setStartAtMsFromQml(double ms) { setStartAtMs(ms >= 0 && ms < 1e15 ? qint64(ms) : -1); }
    void setTable(const QString &table);
    QString entryId() const { return m_entryId; }
    void setEntryId(const QString &id);
    bool startsPlaying() const { return m_startsPlaying; }
    void setStartsPlaying(bool starts);

    QString url() const { return m_url; }
    QString number() const { return m_number; }
    QString title() const { return m_title; }
    QString speaker() const { return m_speaker; }
    QString attribution() const { return m_attribution; }
    QString license() const { return m_license; }
    bool entryFound() const { return m_entryFound; }

    VideoPlayer *player() const { return m_videoPlayerController1; }
    ChromeController *chromeController() const { return m_chromeController; }
    bool ready() const;
    Problem problem() const { return m_problem; }
    PlaybackFailure failure() const { return m_failure; }
    bool retrying() const;
    LiveStream *live() const { return m_live; }

    bool startOverOffered() const { return m_startOverOffer.isActive(); }
    Q_INVOKABLE void startOver();

    Q_INVOKABLE void setUp();
    Q_INVOKABLE void dispose();
    // Looks the entry up again, or opens the address again, after a problem.
    Q_INVOKABLE void retry();

signals:
    void tableChanged();
    void entryIdChanged();
    void startsPlayingChanged();
    void entryChanged();
    void playerChanged();
    void chromeControllerChanged();
    void problemChanged();
    void startOverOfferedChanged();
    void startAtMsChanged();
    void liveChanged();

private:
    QCoro::Task<> _fetchUrl();
    QCoro::Task<> initializePlayer();
    void _createChromeController();
    bool isVideoPage() const;
    void setProblem(Problem problem, PlaybackFailure failure = PlaybackFailure::None);
    void onPlayerFailed();
    void releasePlayer();
    void reconnect();
    // Puts a video page's prepared player where the video was left.
    void takeUpPlace(VideoPlayer &player);
    // One sound at a time: the audio queue pauses while the page plays, and the
    // desktop's media controls show the page's player.
    void pauseAudioWhileShown();
    void showOnMediaControls(VideoPlayer &player);
    // The player's sound levelled as the listener set it for the audio, and kept so.
    void followLevelling(VideoPlayer &player);

    QString m_table;
    QString m_entryId;
    bool m_startsPlaying = false;
    qint64 m_startAtMs = -1;

    QString m_url;
    QString m_number;
    QString m_title;
    QString m_speaker;
    QString m_attribution;
    QString m_license;
    QString m_libraryId; // the entry's id as the library names it
    bool m_entryFound = false;

    QPointer<VideoPlayer> m_videoPlayerController1;
    ChromeController *m_chromeController = nullptr;
    bool m_setUp = false;
    bool m_disposed = false;
    Problem m_problem = Problem::None;
    PlaybackFailure m_failure = PlaybackFailure::None;
    LiveStream *m_live = nullptr; // a child, on a live stream's page
    VideoPlace *m_place = nullptr; // a child, while a video page's player is prepared
    // The page's player on the desktop's media controls, while it is prepared.
    VideoMediaSession *m_session = nullptr; // a child
    std::unique_ptr<QObject> m_controlsLease;
    QTimer m_startOverOffer;
};
