/*
 * Rebuilds the signature of each method the listed types declare from its arguments' meta-types,
 * then looks that signature up in the same meta-object. The lookup has to return the index it
 * started from; otherwise the declaration spells an enum or gadget differently from its registered
 * name. The data function supplies one row per type, and everything is read from static
 * meta-objects, so no instance is created.
 */
#include "app/window_placement.h"
#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/queue_model.h"
#include "audio_helpers/session_keeper.h"
#include "audio_helpers/sleep_timer.h"
#include "catalogue/catalogue_availability.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/livestream_list.h"
#include "common/notices.h"
#include "interaction/keyboard_focus.h"
#include "media/audio_player.h"
#include "media/base_audio_handler.h"
#include "media/playback_engine.h"
#include "media/position_stream.h"
#include "media/video_player.h"
#include "net/catalogue_sync.h"
#include "platform/haptics.h"
#include "route/app_route.h"
#include "video/chrome_controller.h"
#include "video/player_page_state.h"

#include <QMetaMethod>
#include <QTest>

// Lets the test table's column and QFETCH carry the pointer as a meta-type.
Q_DECLARE_METATYPE(const QMetaObject *)

// Every signal, slot and invokable names its enum and gadget arguments as the
// meta-object system knows them (Playback::ProcessingState, not an alias or a name
// left unqualified): a connection by signature, as QML and old-style connections
// make, finds the method by the names of its arguments' types.
class TestSignalSignatures : public QObject
{
    Q_OBJECT

private slots:
    void argumentsAreNamedInFull_data()
    {
        QTest::addColumn<const QMetaObject *>("type");
        // A type is checked only if it is listed here; the class name becomes the row's name in
        // the test output.
        for (const QMetaObject *type :
             {&PlaybackEngine::staticMetaObject, &AudioPlayer::staticMetaObject, &BaseAudioHandler::staticMetaObject,
              &PositionStream::staticMetaObject, &VideoPlayer::staticMetaObject, &MyAudioHandler::staticMetaObject,
              &PageManager::staticMetaObject, &PlayRequests::staticMetaObject, &QueueModel::staticMetaObject,
              &SessionKeeper::staticMetaObject, &SleepTimer::staticMetaObject, &CatalogueAvailability::staticMetaObject,
              &CatalogueList::staticMetaObject, &LivestreamList::staticMetaObject, &CatalogueSync::staticMetaObject,
              &Notices::staticMetaObject, &KeyboardFocus::staticMetaObject, &Haptics::staticMetaObject,
              &Router::staticMetaObject, &ChromeController::staticMetaObject, &PlayerPageState::staticMetaObject,
              &WindowPlacement::staticMetaObject})
            QTest::newRow(type->className()) << type;
    }

    void argumentsAreNamedInFull()
    {
        QFETCH(const QMetaObject *, type);
        // Starting at methodOffset leaves out inherited methods, so a base class is checked only
        // through a row of its own.
        for (int i = type->methodOffset(); i < type->methodCount(); ++i) {
            const QMetaMethod method = type->method(i);
            QByteArrayList names;
            for (int p = 0; p < method.parameterCount(); ++p) {
                const QMetaType argument = method.parameterMetaType(p);
                // Only enums and gadgets passed by value take the registered name. Other
                // arguments, pointers and lists among them, keep the name as declared, so they
                // cannot cause a mismatch.
                const bool known = argument.flags() & (QMetaType::IsEnumeration | QMetaType::IsGadget);
                names.append(known ? QByteArray(argument.name()) : method.parameterTypeName(p));
            }
            const QByteArray byTypes = QMetaObject::normalizedSignature(method.name() + '(' + names.join(',') + ')');
            // indexOfMethod compares text. A method declared as changed(ProcessingState) is looked
            // up as changed(Playback::ProcessingState), which gives -1 instead of i, and the
            // message shows both spellings.
            QVERIFY2(type->indexOfMethod(byTypes) == i,
                     qPrintable(QStringLiteral("%1::%2 names its arguments %3")
                                    .arg(type->className(), byTypes, method.methodSignature())));
        }
    }
};

// Static meta-objects need no GUI application.
QTEST_GUILESS_MAIN(TestSignalSignatures)
#include "test_signal_signatures.moc"
