#pragma once

#include <QQmlExtensionPlugin>

// The app's QML modules are linked in statically: the screens (Quilmer) and the
// C++ types each layer offers them.
Q_IMPORT_QML_PLUGIN(QuilmerPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerCommonPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerInteractionPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerMediaPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerPlatformPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerNativePlugin)
Q_IMPORT_QML_PLUGIN(QuilmerAudioPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerCataloguePlugin)
Q_IMPORT_QML_PLUGIN(QuilmerVideoPlugin)
Q_IMPORT_QML_PLUGIN(QuilmerRoutePlugin)
