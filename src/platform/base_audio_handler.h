#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The background audio service's handler role: the one object that owns audio
// playback and receives every command, from the app and from the system's media
// controls alike. The service registry holds the handler under this type.
class BaseAudioHandler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~BaseAudioHandler() override;

    virtual QCoro::Task<> play();
    virtual QCoro::Task<> pause();
    virtual QCoro::Task<> stop();
    virtual QCoro::Task<> customAction(QString name);
};
